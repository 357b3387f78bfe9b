// After a move the window reads back only what moved; the snapshot must then
// look, to the views, exactly as a full read of the store would.
import { describe, expect, it, vi } from 'vitest';
import { SUBTASK_COMMANDS } from '../commands/families/task-family';
import { ensureD031Commands } from '../commands/families/workspace-family';
import type { WriteOp } from '../commands/store-shapes';
import type { Membership, Task } from '../core/records/records';
import { outlineOrder } from '../core/tasks/outline-order';
import { treeIndexOf } from '../core/tasks/tree-index';
import { appsOnStore } from './testing/app-on-store';

// List A: roots r1 (children c1, c2, c3), r2, r3; list B: root b1.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  ...(['r1', 'r2', 'r3'] as const).map((id, order): WriteOp => ({ kind: 'task.insert', row: { id, listId: 'A', title: id, order } })),
  ...(['c1', 'c2', 'c3'] as const).map((id, order): WriteOp => ({ kind: 'task.insert', row: { id, listId: 'A', parentId: 'r1', title: id, order } })),
  { kind: 'task.insert', row: { id: 'b1', listId: 'B', title: 'b1', order: 0 } },
  ...(['r1', 'r2', 'r3'] as const).map((taskId): WriteOp => ({ kind: 'task.setLists', taskId, listIds: ['A'] })),
  { kind: 'task.setLists', taskId: 'b1', listIds: ['B'] },
];

/** What the views read: the array's order (smart lists), each parent's children through the tree index, each list's roots by their order, the rows. */
function asViewsRead(tasks: readonly Task[], memberships: readonly Membership[]) {
  const { children } = treeIndexOf(tasks);
  const kids = [...tasks.map((t) => t.id), null].map((id) => [id, (children.get(id) ?? []).map((t) => t.id)]);
  const lists = new Map<string, Membership[]>();
  for (const m of memberships) lists.set(m.listId, [...(lists.get(m.listId) ?? []), m]);
  const byList = [...lists].sort(([a], [b]) => a.localeCompare(b)).map(([listId, links]) =>
    [listId, [...links].sort((a, b) => a.order - b.order || a.taskId.localeCompare(b.taskId)).map((m) => `${m.taskId}@${m.order}`)]);
  const rows = [...tasks].sort((a, b) => a.id.localeCompare(b.id)).map((t) => ({ ...t, updatedAt: null }));
  return { order: tasks.map((t) => t.id), kids: kids.sort(([a], [b]) => String(a).localeCompare(String(b))), byList, rows };
}

describe('a move read back by id matches a full read', () => {
  const store = appsOnStore();

  it.each<[string, string, Record<string, unknown>, Record<string, string[]>]>([
    ['a subtask moves up', 'sub.reorder', { taskId: 'c3', listId: 'A', direction: 'up' }, { r1: ['c1', 'c3', 'c2'] }],
    ['a subtask moves down', 'sub.reorder', { taskId: 'c1', listId: 'A', direction: 'down' }, { r1: ['c2', 'c1', 'c3'] }],
    ['a root moves up in its list', 'sub.reorder', { taskId: 'r3', listId: 'A', direction: 'up' }, {}],
    ['a subtask is indented', 'sub.indent', { taskId: 'c2', listId: 'A' }, { r1: ['c1', 'c3'], c1: ['c2'] }],
    ['a root is indented', 'sub.indent', { taskId: 'r2', listId: 'A' }, { r1: ['c1', 'c2', 'c3', 'r2'] }],
    ['a subtask is outdented', 'sub.outdent', { taskId: 'c1', listId: 'A' }, { r1: ['c2', 'c3'] }],
    ['a root moves to another list', 'task.move', { taskIds: ['r2'], toListId: 'B' }, {}],
    ['a subtask moves to another list', 'task.move', { taskIds: ['c2'], toListId: 'B' }, { r1: ['c1', 'c3'] }],
  ])('%s', async (_, command, args, children) => {
    const w = await store.open(seed);
    w.app.commands.register(SUBTASK_COMMANDS);
    ensureD031Commands(w.app.commands);
    const fullReads = vi.spyOn(w.repos.tasks, 'listAll');
    const ran = await w.app.commands.run(command, args);
    expect(ran.ok).toBe(true);
    // Read back by id, not by a full read.
    expect(fullReads).not.toHaveBeenCalled();
    fullReads.mockRestore();
    const held = w.app.data.snapshot();
    const stored = asViewsRead(await w.repos.tasks.listAll({ includeDeleted: true }), await w.repos.tasks.memberships());
    const shown = asViewsRead(held.tasks, held.memberships);
    for (const [parent, ids] of Object.entries(children)) expect(shown.kids.find(([p]) => p === parent)?.[1]).toEqual(ids);
    expect(shown).toEqual(stored);
  });
});

// A reorder reads back the links the store says it rewrote, not the whole
// list: with gaps and ties in the stored orders the first move rewrites
// them all, the next only the two that swapped.
describe('a reorder read back by its rewritten links', () => {
  const store = appsOnStore();

  it('ends as a full read after moves over gaps and ties', async () => {
    const spaced = (['r1', 'r2', 'r3'] as const).map((taskId, i): WriteOp =>
      ({ kind: 'restore.upsert', entity: 'task_lists', row: { taskId, listId: 'A', order: [4, 4, 9][i] }, stamp: null }));
    const w = await store.open([...seed, ...spaced]);
    w.app.commands.register(SUBTASK_COMMANDS);
    const linkReads = vi.spyOn(w.repos.tasks, 'membershipsOf');
    const moves = [['r3', 'up'], ['r1', 'down'], ['r2', 'up']] as const;
    for (const [taskId, direction] of moves) {
      expect((await w.app.commands.run('sub.reorder', { taskId, listId: 'A', direction })).ok).toBe(true);
      await w.app.readModel.settled();
    }
    expect(linkReads.mock.calls.map(([taskIds, listIds]) => [[...taskIds].sort(), listIds])).toEqual([
      [['r1', 'r2', 'r3'], []], [['r1', 'r3'], []], [['r1', 'r2'], []],
    ]);
    const held = w.app.data.snapshot();
    const stored = asViewsRead(await w.repos.tasks.listAll({ includeDeleted: true }), await w.repos.tasks.memberships());
    expect(asViewsRead(held.tasks, held.memberships)).toEqual(stored);
    expect(stored.byList.find(([listId]) => listId === 'A')?.[1]).toEqual(['r3@0', 'r2@1', 'r1@2']);
  });
});

// Once a move has been read back, the next one paints its rows where the
// read-back puts them: the read-back then publishes no second model.
describe('a move painted where its read-back puts it', () => {
  const store = appsOnStore();

  it.each<[string, string, Record<string, unknown>, boolean]>([
    ['a root moves down in its list', 'sub.reorder', { taskId: 'r1', listId: 'A', direction: 'down' }, true],
    ['a subtask moves up', 'sub.reorder', { taskId: 'c3', listId: 'A', direction: 'up' }, false],
    ['a root is indented', 'sub.indent', { taskId: 'r3', listId: 'A' }, false],
  ])('%s', async (_, command, args, sameModel) => {
    const w = await store.open(seed);
    w.app.commands.register(SUBTASK_COMMANDS);
    ensureD031Commands(w.app.commands);
    expect((await w.app.commands.run('sub.reorder', { taskId: 'r3', listId: 'A', direction: 'up' })).ok).toBe(true);
    await w.app.readModel.settled();
    const ran = w.app.commands.run(command, args);
    const painted = w.app.data.snapshot();
    const paintedModel = w.app.readModel.get();
    // The paint's array is already in full-read order.
    expect(painted.tasks.map((t) => t.id)).toEqual(outlineOrder(painted.tasks, painted.memberships, painted.lists).map((t) => t.id));
    expect((await ran).ok).toBe(true);
    await w.app.readModel.settled();
    const held = w.app.data.snapshot();
    expect(held.tasks.map((t) => t.id)).toEqual(painted.tasks.map((t) => t.id));
    // Subtask moves read back rows the store stamped anew, so only a reorder of roots keeps the model.
    if (sameModel) expect(w.app.readModel.get()).toBe(paintedModel);
    const stored = asViewsRead(await w.repos.tasks.listAll({ includeDeleted: true }), await w.repos.tasks.memberships());
    expect(asViewsRead(held.tasks, held.memberships)).toEqual(stored);
  });
});
