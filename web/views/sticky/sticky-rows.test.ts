import { describe, expect, it } from 'vitest';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import type { SmartList } from '../../core/records/records';
import { emptySmartListRules } from '../../core/records/smart-list-rules';
import { rowsById } from '../models/view-index';
import { stickyFamilyRows, stickyOpenCount } from './sticky-rows';

const now = new Date(2026, 2, 10, 9, 0);

// p has children c1 (done) and c2; c2 has g. q is high importance with child h (high) and k (low).
const model = buildWorkspaceModel(makeRaw({
  lists: [makeList({ id: 'l1', order: 0 })],
  tasks: [
    makeTask({ id: 'p', listId: 'l1', title: 'P', order: 0 }),
    makeTask({ id: 'c1', listId: 'l1', parentId: 'p', title: 'C1', order: 0, status: 'done' }),
    makeTask({ id: 'c2', listId: 'l1', parentId: 'p', title: 'C2', order: 1 }),
    makeTask({ id: 'g', listId: 'l1', parentId: 'c2', title: 'G', order: 0 }),
    makeTask({ id: 'q', listId: 'l1', title: 'Q', order: 1, importance: 'high' }),
    makeTask({ id: 'h', listId: 'l1', parentId: 'q', title: 'H', order: 0, importance: 'high' }),
    makeTask({ id: 'k', listId: 'l1', parentId: 'q', title: 'K', order: 1 }),
    makeTask({ id: 'hd', listId: 'l1', parentId: 'k', title: 'HD', order: 0, importance: 'high', status: 'done' }),
  ],
  memberships: [{ taskId: 'p', listId: 'l1', order: 0 }, { taskId: 'q', listId: 'l1', order: 1 }],
}), { hasPin: false, unlocked: true });

const shape = (rows: ReturnType<typeof stickyFamilyRows>) => rows.map((r) => `${r.task.id}@${r.depth}`);

describe('stickyFamilyRows', () => {
  it('lists a task window\'s sub-tasks, done ones too, direct ones at depth 0', () => {
    expect(shape(stickyFamilyRows(model, now, { kind: 'task', id: 'p' })).sort()).toEqual(['c1@0', 'c2@0', 'g@1']);
    expect(shape(stickyFamilyRows(model, now, { kind: 'task', id: 'p' }, undefined, new Set(['c2']))).sort()).toEqual(['c1@0', 'c2@0']);
  });

  it('keeps a match with its sub-tree, indented under it, and leaves done rows out of a smart window', () => {
    const smart = { id: 's', name: 'High', rules: { ...emptySmartListRules, imp: ['high'] } } as unknown as SmartList;
    const rows = shape(stickyFamilyRows(model, now, { kind: 'smart', id: 's' }, smart));
    expect(rows).toEqual(['q@0', 'h@1', 'k@1']);
    expect(shape(stickyFamilyRows(model, now, { kind: 'smart', id: 's' }))).toEqual([]);
  });
});

describe('stickyOpenCount', () => {
  const rowsOf = (id: string) => stickyFamilyRows(model, now, { kind: 'task', id });
  const shown = (id: string) => rowsById(model).get(id)?.task ?? null;
  // The shown task counts while open, so a next task without sub-tasks is "1 open", never 0.
  it.each([
    ['an open task with an open and a done sub-task and an open grandchild', rowsOf('p'), shown('p'), 3],
    ['an open task without sub-tasks', [], makeTask({ id: 'x', listId: 'l1' }), 1],
    ['a done task with its sub-tasks', rowsOf('p'), makeTask({ id: 'x', listId: 'l1', status: 'done' }), 2],
    ['no shown task', rowsOf('q'), null, 2],
  ])('counts %s', (_label, rows, task, n) => {
    expect(stickyOpenCount(rows, task)).toBe(n);
  });
});
