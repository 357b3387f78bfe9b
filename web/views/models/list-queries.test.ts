import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { emptySmartListRules } from '../../core/records/smart-list-rules';
import type { ListViewState } from '../../core/task-list';
import { listSummaryModel, listViewModel, outlineRows } from './list-queries';

const NOW = '2026-03-10T15:00:00.000Z';
const view = (over: Partial<ListViewState> = {}): ListViewState => ({
  query: '', filter: { prio: [], due: [] }, sort: 'manual', hideDone: false, ...over,
});
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

// Task x sits in both lists, first in b by membership order and last in a.
function model(session = { hasPin: true, unlocked: true }) {
  return buildWorkspaceModel(
    makeRaw({
      lists: [makeList({ id: 'a', title: 'A' }), makeList({ id: 'b', title: 'B' }), makeList({ id: 'c' })],
      locks: [lock('list', 'c')],
      tasks: [
        makeTask({ id: 'x', listId: 'a', title: 'shared' }),
        makeTask({ id: 'y', listId: 'a', title: 'first of a' }),
        makeTask({ id: 'y1', listId: 'a', parentId: 'y', title: 'child', status: 'done' }),
        makeTask({ id: 'z', listId: 'b', title: 'second of b' }),
        makeTask({ id: 'k', listId: 'c' }),
      ],
      memberships: [
        { taskId: 'x', listId: 'a', order: 9 },
        { taskId: 'x', listId: 'b', order: 0 },
        { taskId: 'y', listId: 'a', order: 1 },
        { taskId: 'z', listId: 'b', order: 5 },
        { taskId: 'k', listId: 'c', order: 0 },
      ],
    }),
    session,
  );
}

const base = (m = model()) => ({ model: m, view: view(), scope: null, now: NOW, compareTitles: byTitle });
const ids = (rows: readonly { row: { id: string } }[]) => rows.map((r) => r.row.id);

describe('listViewModel', () => {
  it('groups the all view by list in membership order, a shared task in each of its lists', () => {
    const result = listViewModel({ ...base(), listId: 'all', smartLists: [], qaListId: null });
    if (result.kind !== 'all' || result.groups === null) throw new Error('expected grouped all view');
    expect(result.groups.map((g) => [g.listId, ids(g.rows)])).toEqual([
      ['a', ['y', 'y1', 'x']],
      ['b', ['x', 'z']],
      ['c', ['k']],
    ]);
    expect(result.counts).toMatchObject({ open: 3, done: 1 });
  });

  it('leaves lists the lock hides out of the groups and counts them as excluded', () => {
    const result = listViewModel({ ...base(model({ hasPin: true, unlocked: false })), listId: 'all', smartLists: [], qaListId: null });
    if (result.kind !== 'all' || result.groups === null) throw new Error('expected grouped all view');
    expect(result.groups.map((g) => g.listId)).toEqual(['a', 'b']);
    expect(result.lockedExcluded).toBe(1);
  });

  it('answers gone for a smart list that was deleted', () => {
    const smartLists = [{ id: 's1', name: 'S', rules: emptySmartListRules, deletedAt: '2026-03-01T00:00:00.000Z' }];
    expect(listViewModel({ ...base(), listId: 's1', smartLists, qaListId: null })).toEqual({ kind: 'gone', listId: 's1' });
  });

  it('names the parent of a smart-list match whose parent did not match', () => {
    const smartLists = [{ id: 's1', name: 'S', rules: { ...emptySmartListRules, words: 'child', status: ['done' as const] } }];
    const result = listViewModel({ ...base(), listId: 's1', smartLists, qaListId: null });
    if (result.kind !== 'smart') throw new Error('expected a smart list');
    expect(result.done.map((r) => [r.row.id, r.parentTitle, r.parentContext])).toEqual([['y1', 'first of a', 'smart']]);
  });
});

describe('listSummaryModel', () => {
  it('answers locked without rows or counts for a list the session hides', () => {
    const summary = listSummaryModel({ ...base(model({ hasPin: true, unlocked: false })), listId: 'c' });
    expect(summary).toEqual({ kind: 'locked', listId: 'c', title: 'c', slot: null, role: 'owner', scope: null });
  });

  it('answers missing for an unknown list', () => {
    expect(listSummaryModel({ ...base(), listId: 'nope' })).toEqual({ kind: 'missing', listId: 'nope' });
  });

  it('orders roots by the list’s membership order and marks a searching view', () => {
    const summary = listSummaryModel({ ...base(), view: view({ query: 'first' }), listId: 'a' });
    if (summary.kind !== 'list') throw new Error('expected a list');
    expect(ids(summary.open)).toEqual(['y', 'y1']);
    expect(summary).toMatchObject({ searching: true, reorderable: false, role: 'owner', shared: false, counts: { open: 1, done: 1 } });
    const plain = listSummaryModel({ ...base(), listId: 'a' });
    if (plain.kind !== 'list') throw new Error('expected a list');
    expect(ids(plain.open)).toEqual(['y', 'y1', 'x']);
  });
});

describe('outlineRows', () => {
  it('hides the children of a collapsed row and survives a parent cycle', () => {
    const tasks = [
      makeTask({ id: 'r' }),
      makeTask({ id: 'r1', parentId: 'r' }),
      makeTask({ id: 'loop1', parentId: 'loop2' }),
      makeTask({ id: 'loop2', parentId: 'loop1' }),
    ];
    const rows = outlineRows([tasks[0], tasks[2]], tasks, null, { now: NOW, collapsed: new Set(['r']) });
    expect(rows.map((r) => [r.row.id, r.depth, r.expanded])).toEqual([
      ['r', 0, false],
      ['loop1', 0, true],
      ['loop2', 1, true],
    ]);
    expect(rows[0].progress).toEqual({ done: 0, total: 1 });
  });
});
