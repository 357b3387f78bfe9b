import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { QuickAddResult, QuickAddToken } from '../../core/quick-add';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { WriteOp } from '../store-shapes';
import { makeList, makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { membershipFacts, roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { createTaskFromParse, duplicateTask } from './create';
import { deleteTasks, runListDelete, runProjectDelete } from './delete';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const token = (kind: QuickAddToken['kind']): QuickAddToken => ({ raw: kind, start: 0, end: 1, kind, value: 1 });
const parse = (fields: Partial<QuickAddResult>): QuickAddResult => ({
  title: 'Call', tokens: [], dueDate: null, dueTime: null, importance: 0, urgency: 0,
  repeated: { importance: 0, urgency: 0 }, tags: [], ...fields,
});

describe('createTaskFromParse', () => {
  const snapshot = makeSnapshot({ lists: [makeList({ id: 'A' }), makeList({ id: 'B', order: 1, isDefault: true })] });
  const rowOf = (input: Parameters<typeof createTaskFromParse>[1]) =>
    createTaskFromParse(snapshot, input, NOW, sequentialIds()).writes.find((w) => w.kind === 'task.insert')?.row;

  it.each([
    ['a lone time token keeps the preset date and takes a default reminder',
      { parse: parse({ tokens: [token('time')], dueDate: '2026-03-10', dueTime: '09:00' }), presets: { dueDate: '2026-04-01' } },
      { dueDate: '2026-04-01', dueTime: '09:00', reminderOffsetMin: 5, listId: 'B' }],
    ['a due token wins over the preset date',
      { parse: parse({ tokens: [token('due')], dueDate: '2026-03-12' }), presets: { dueDate: '2026-04-01', dueTime: '10:00' } },
      { dueDate: '2026-03-12', dueTime: null, reminderOffsetMin: null }],
    ['without tokens the preset date and time hold',
      { parse: parse({}), presets: { dueDate: '2026-04-01', dueTime: '10:00', importance: 'high' as const } },
      { dueDate: '2026-04-01', dueTime: '10:00', importance: 'high' }],
    ['a picked writable list is used',
      { parse: parse({}), pickedListId: 'A' }, { listId: 'A' }],
  ])('%s', (_label, input, expected) => {
    expect(rowOf(input)).toMatchObject(expected);
  });

  it.each([
    ['no writable list', { parse: parse({}), editableListIds: [] }, 'lists.empty'],
    ['a blank title', { parse: parse({ title: '   ' }) }, 'name.empty'],
  ])('refuses %s', (_label, input, code) => {
    expect(() => createTaskFromParse(snapshot, input, NOW, sequentialIds())).toThrow(code);
  });

  it('orders the new row one past its live siblings: the list\'s roots, or the parent\'s children', () => {
    const tasks = [
      makeTask({ id: 'a1', listId: 'A', order: 4 }), makeTask({ id: 'a2', listId: 'A', order: 9, deletedAt: NOW }),
      makeTask({ id: 'b1', listId: 'B', order: 7 }), makeTask({ id: 'k1', listId: 'A', parentId: 'a1', order: -3 }),
    ];
    const orderOf = (over: Partial<Parameters<typeof createTaskFromParse>[1]>) =>
      createTaskFromParse({ ...snapshot, tasks }, { parse: parse({}), ...over }, NOW, sequentialIds()).writes.find((w) => w.kind === 'task.insert')?.row.order;
    expect([orderOf({ pickedListId: 'A' }), orderOf({ pickedListId: 'B' }), orderOf({ parentId: 'a1' }), orderOf({ parentId: 'k1' })]).toEqual([5, 8, -2, 0]);
  });

  it('refuses with the message key of no lists', () => {
    expect.assertions(1);
    try {
      createTaskFromParse(snapshot, { parse: parse({}), editableListIds: [] }, NOW, sequentialIds());
    } catch (error) {
      expect(error).toMatchObject({ code: 'lists.empty', errorKey: 'qa.noLists' });
    }
  });

  it('copies a subtree without looping on a parent cycle in stored data', () => {
    const cyclic = makeSnapshot({ tasks: [makeTask({ id: 'x', parentId: 'y' }), makeTask({ id: 'y', parentId: 'x' })] });
    const r = duplicateTask(cyclic, { taskId: 'x', title: 'copy' }, NOW, sequentialIds());
    expect(r.writes.filter((w) => w.kind === 'task.insert')).toHaveLength(2);
  });
});

describe('create, duplicate and delete on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
    { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
    { kind: 'project.insert', row: { id: 'P', name: 'P' } },
    { kind: 'listProject.add', listId: 'A', projectId: 'P' },
    { kind: 'task.insert', row: { id: 'p', listId: 'A', title: 'p' } },
    { kind: 'task.insert', row: { id: 's1', listId: 'A', title: 's1', parentId: 'p', order: 0 } },
    { kind: 'task.insert', row: { id: 's2', listId: 'A', title: 's2', parentId: 'p', order: 1 } },
    { kind: 'task.insert', row: { id: 's3', listId: 'A', title: 's3', parentId: 'p', order: 2 } },
    { kind: 'task.insert', row: { id: 'shared', listId: 'A', title: 'shared' } },
    { kind: 'task.insert', row: { id: 'sharedKid', listId: 'A', title: 'sharedKid', parentId: 'shared' } },
    { kind: 'task.setLists', taskId: 'p', listIds: ['A'] },
    { kind: 'task.setLists', taskId: 'shared', listIds: ['A', 'B'] },
  ];

  it('duplicating the second of three subtasks puts the copy third and the old third fourth', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const r = duplicateTask(await store.read(), { taskId: 's2', title: 'copy' }, NOW, sequentialIds());
    await store.commit(r, NOW);
    const kids = (await store.read()).tasks.filter((t) => t.parentId === 'p' && t.deletedAt === null).sort((a, b) => a.order - b.order);
    expect(kids.map((t) => t.title)).toEqual(['s1', 's2', 'copy', 's3']);
    expect(kids.map((t) => t.order)).toEqual([0, 1, 2, 3]);
  });

  it('quick-adds a task last in a list that shows tasks homed elsewhere', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const r = createTaskFromParse(await store.read(), { parse: parse({ title: 'New' }), listId: 'B' }, NOW, sequentialIds());
    await store.commit(r, NOW);
    const inB = (await store.read()).memberships.filter((m) => m.listId === 'B').map((m) => [m.taskId, m.order]);
    expect(inB).toEqual([['shared', 0], [String(r.consequences?.taskId), 1]]);
  });

  it('duplicating a root places the copy right after it in each of its lists', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const r = duplicateTask(await store.read(), { taskId: 'shared', title: 'copy' }, NOW, sequentialIds());
    await store.commit(r, NOW);
    const copyId = String(r.consequences?.taskId);
    const facts = membershipFacts(await store.read());
    expect(facts).toEqual(expect.arrayContaining([`A:${copyId}@2`, `B:${copyId}@1`, 'B:shared@0']));
  });

  it('deleting a parent with its child deletes one subtree, and the undo brings it back', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const r = deleteTasks(before, { taskIds: ['s1', 'p'] }, NOW, sequentialIds());
    expect(r.writes.filter((w) => w.kind === 'task.tombstoneSubtree')).toEqual([{ kind: 'task.tombstoneSubtree', rootId: 'p' }]);
    expect(r.undo).toMatchObject({ labelKey: 'toast.deletedWithSub', labelParams: { title: 'p', n: 3 } });
    await store.commit(r, NOW);
    expect((await store.read()).tasks.filter((t) => t.deletedAt !== null).map((t) => t.id).sort()).toEqual(['p', 's1', 's2', 's3']);
    await store.undo(r, NOW);
    expect(taskFacts(await store.read())).toEqual(taskFacts(before));
  });

  it('deleting a list keeps a task that another list holds and moves its home there', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const r = runListDelete(await store.read(), 'A', NOW, sequentialIds());
    await store.commit(r, NOW);
    const after = await store.read();
    expect(after.tasks.find((t) => t.id === 'shared')).toMatchObject({ listId: 'B', deletedAt: null });
    expect(after.tasks.find((t) => t.id === 'sharedKid')).toMatchObject({ listId: 'B', deletedAt: null });
    expect(after.tasks.find((t) => t.id === 'p')?.deletedAt).toBe(NOW);
    expect(membershipFacts(after)).toEqual(['B:shared@0']);
    expect(r).toMatchObject({ clearsUndoSlot: true, consequences: { deletedRootIds: ['p'], keptRootIds: ['shared'], remainingLists: 1 } });
  });

  it('deleting a project but keeping its lists writes only the project tombstone', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const r = runProjectDelete(await store.read(), 'P', 'keep', NOW, sequentialIds());
    expect(r.writes).toEqual([{ kind: 'project.tombstone', id: 'P' }]);
    const all = runProjectDelete(await store.read(), 'P', 'all', NOW, sequentialIds());
    await store.commit(all, NOW);
    const after = await store.read();
    expect(after.lists.find((l) => l.id === 'A')?.deletedAt).toBe(NOW);
    expect(after.tasks.find((t) => t.id === 'shared')?.deletedAt).toBeNull();
  });
});
