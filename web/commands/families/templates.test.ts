import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { createRepositories } from '../../store/repos/repositories';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { WriteOp } from '../store-shapes';
import { sequentialIds } from '../testing/fixtures';
import { membershipFacts, roundTripStore } from '../testing/store-roundtrip';
import { applyTemplateCommand, saveTemplateCommand } from './templates';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const seed = (doneRoots: boolean): WriteOp[] => [
  { kind: 'list.insert', row: { id: 'A', title: 'A' } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'task.insert', row: { id: 'src', listId: 'A', title: 'Weekly review', dueDate: '2026-03-12' } },
  { kind: 'task.insert', row: { id: 'step', listId: 'A', title: 'Inbox zero', parentId: 'src' } },
  { kind: 'task.insert', row: { id: 'b1', listId: 'B', title: 'b1', status: doneRoots ? 'done' : 'todo' } },
  { kind: 'task.insert', row: { id: 'b2', listId: 'B', title: 'b2', status: 'done' } },
  { kind: 'task.setLists', taskId: 'src', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'b1', listIds: ['B'] },
  { kind: 'task.setLists', taskId: 'b2', listIds: ['B'] },
  { kind: 'task.reorderInList', listId: 'B', ids: ['b1', 'b2'] },
];

describe('templates on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  // The new root goes after the last open root: last when every root is done.
  it.each([
    ['every root is done', true, ['B:b1@0', 'B:b2@1', 'B:new@2']],
    ['the first root is open', false, ['B:b1@0', 'B:b2@2', 'B:new@1']],
  ])('saves a subtree and applies it where %s, and the undo removes it', async (_label, doneRoots, order) => {
    const store = await roundTripStore(harness, seed(doneRoots), T0);
    const templates = (store.repos as unknown as ReturnType<typeof createRepositories>).templates;
    const saved = saveTemplateCommand({ ...(await store.read()), templates: [] }, { taskId: 'src', name: ' Review ' }, NOW, sequentialIds());
    await store.commit(saved, NOW);
    const stored = await templates.list();
    expect(stored.map((t) => t.name)).toEqual(['Review']);

    const applied = applyTemplateCommand({ ...(await store.read()), templates: stored }, { templateId: stored[0]?.id as string, listId: 'B' }, NOW, sequentialIds());
    await store.commit(applied, NOW);
    const after = await store.read();
    const rootId = String(applied.consequences?.rootId);
    expect(membershipFacts(after).filter((m) => m.startsWith('B:')).map((m) => m.replace(rootId, 'new'))).toEqual(order);
    expect(after.tasks.filter((t) => t.parentId === rootId).map((t) => t.title)).toEqual(['Inbox zero']);

    await store.undo(applied, NOW);
    expect((await store.read()).tasks.filter((t) => (applied.consequences?.taskIds as string[]).includes(t.id)).every((t) => t.deletedAt !== null)).toBe(true);
  });

  it.each([
    ['a blank name', () => saveTemplateCommand({ tasks: [], memberships: [], lists: [], projects: [], listProjects: [], tags: [], templates: [] }, { taskId: 'x', name: ' ' }, NOW, sequentialIds()), 'name.empty'],
    ['a missing template', () => applyTemplateCommand({ tasks: [], memberships: [], lists: [], projects: [], listProjects: [], tags: [], templates: [] }, { templateId: 'tpl_x', listId: 'A' }, NOW, sequentialIds()), 'template.notFound'],
  ])('refuses %s', (_label, run, code) => {
    expect(run).toThrow(code);
  });
});
