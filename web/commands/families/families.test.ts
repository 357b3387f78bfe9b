import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { createCommandRegistry } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { runnerOf } from '../testing/fixtures';
import { membershipFacts, roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { tagIdOf } from '../../core/tag-names';
import { issueConfirmation } from './confirmation';
import { SUBTASK_COMMANDS, TASK_COMMANDS } from './task-family';
import { D031_COMMAND_DEFS, ensureD031Commands, NAV_COMMANDS } from './workspace-family';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const registry = createCommandRegistry();
registry.register(TASK_COMMANDS);
registry.register(SUBTASK_COMMANDS);
registry.register(NAV_COMMANDS);
ensureD031Commands(registry);

const run = runnerOf(registry, NOW);

// Lists A and B, project P over A; root r with subtasks s1, s2; root q.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0, color: 'red' } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'project.insert', row: { id: 'P', name: 'P' } },
  { kind: 'listProject.add', listId: 'A', projectId: 'P' },
  { kind: 'task.insert', row: { id: 'r', listId: 'A', title: 'r' } },
  { kind: 'task.insert', row: { id: 's1', listId: 'A', title: 's1', parentId: 'r', order: 0 } },
  { kind: 'task.insert', row: { id: 's2', listId: 'A', title: 's2', parentId: 'r', order: 1 } },
  { kind: 'task.insert', row: { id: 'q', listId: 'A', title: 'q' } },
  { kind: 'task.setLists', taskId: 'r', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'q', listIds: ['A'] },
];

const facts = (s: DataSnapshot) => ({
  tasks: taskFacts(s),
  memberships: membershipFacts(s),
  lists: s.lists.map((l) => [l.id, l.title, l.color, l.order, l.deletedAt]),
  projects: s.projects.map((p) => [p.id, p.name, p.color, p.order, p.deletedAt]),
  links: s.listProjects.map((lp) => `${lp.listId}:${lp.projectId}`).sort(),
});

describe('command families on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  // Every undoable command: it must change the store, and its undo must put back what it changed.
  it.each<[string, unknown, (after: DataSnapshot) => unknown, unknown]>([
    ['field.status', { taskId: 'q', status: 'done' }, (s) => s.tasks.find((t) => t.id === 'q')?.status, 'done'],
    ['field.patch', { taskId: 'q', patch: { importance: 'high', effort: 3 }, inverse: { importance: 'none', effort: 0 } }, (s) => s.tasks.find((t) => t.id === 'q')?.importance, 'high'],
    ['field.lists', { taskId: 'q', listIds: ['B'] }, (s) => membershipFacts(s).filter((m) => m.includes(':q@')), ['B:q@0']],
    ['task.delete', { taskIds: ['r'] }, (s) => s.tasks.filter((t) => t.deletedAt !== null).length, 3],
    ['sub.setStatus', { taskId: 's1', status: 'in_progress' }, (s) => s.tasks.find((t) => t.id === 'r')?.status, 'in_progress'],
    ['sub.policy', { taskId: 'r', autoComplete: false }, (s) => s.tasks.find((t) => t.id === 'r')?.autoComplete, false],
    ['sub.delete', { taskId: 's2' }, (s) => s.tasks.find((t) => t.id === 's2')?.deletedAt, NOW],
    ['sub.reorder', { taskId: 's2', listId: 'A', direction: 'up' }, (s) => s.tasks.find((t) => t.id === 's2')?.order, 0],
    ['sub.indent', { taskId: 's2', listId: 'A' }, (s) => s.tasks.find((t) => t.id === 's2')?.parentId, 's1'],
    ['sub.outdent', { taskId: 's2', listId: 'A' }, (s) => membershipFacts(s).filter((m) => m.startsWith('A:')), ['A:q@2', 'A:r@0', 'A:s2@1']],
    ['sub.drop', { taskId: 's1', listId: 'A', targetId: 'q', zone: 'after' }, (s) => s.tasks.find((t) => t.id === 's1')?.parentId, null],
    ['task.move', { taskIds: ['q', 's1'], toListId: 'B' }, (s) => membershipFacts(s).filter((m) => m.startsWith('B:')), ['B:q@0', 'B:s1@1']],
    // A parent and its own subtask in one move: the parent's write must not trip the subtask's guard.
    ['task.move', { taskIds: ['r', 's1'], toListId: 'B' }, (s) => membershipFacts(s).filter((m) => m.startsWith('B:')), ['B:r@0', 'B:s1@1']],
    ['task.move', { taskIds: ['s1', 'r'], toListId: 'B' }, (s) => membershipFacts(s).filter((m) => m.startsWith('B:')).sort(), ['B:r@1', 'B:s1@0']],
    ['list.dropTask', { taskId: 'q', toListId: 'B', keep: true }, (s) => membershipFacts(s).filter((m) => m.includes(':q@')), ['A:q@1', 'B:q@0']],
    ['project.rename', { id: 'P', name: 'Home' }, (s) => s.projects[0]?.name, 'Home'],
    ['list.rename', { id: 'B', name: 'Work' }, (s) => s.lists.find((l) => l.id === 'B')?.title, 'Work'],
    ['project.colour', { id: 'P', slot: 'blue' }, (s) => s.projects[0]?.color, 'blue'],
    ['list.colour', { id: 'A', slot: 'teal' }, (s) => s.lists.find((l) => l.id === 'A')?.color, 'teal'],
    ['nav.reorder', { kind: 'list', id: 'B', direction: 'up' }, (s) => s.lists.filter((l) => l.deletedAt === null).sort((a, b) => a.order - b.order).map((l) => l.id), ['B', 'A']],
  ])('%s round-trips with its undo', async (id, args, probe, expected) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(id, before, args);
    await store.commit(result, NOW);
    expect(probe(await store.read())).toEqual(expected);
    await store.undo(result, NOW);
    expect(facts(await store.read())).toEqual(facts(before));
  });

  // Commands without an undo: what they write must land as described.
  it.each<[string, unknown, (after: DataSnapshot) => unknown, unknown]>([
    ['task.duplicate', { taskId: 's1', title: 'copy' }, (s) => s.tasks.filter((t) => t.parentId === 'r').map((t) => `${t.title}@${t.order}`).sort(), ['copy@1', 's1@0', 's2@2']],
    ['createTaskFromQuickAdd', { parse: { title: 'New', tokens: [], dueDate: null, dueTime: null, importance: 0, urgency: 0, repeated: { importance: 0, urgency: 0 }, tags: ['home'] }, listId: 'B' },
      (s) => s.tasks.filter((t) => t.title === 'New').map((t) => [t.listId, t.tags.map((g) => g.name)]), [['B', ['home']]]],
    ['sub.add', { parentId: 'r', text: 'Buy milk' }, (s) => s.tasks.filter((t) => t.parentId === 'r').map((t) => `${t.title}@${t.order}`).sort(), ['Buy milk@2', 's1@0', 's2@1']],
    ['field.tags', { taskId: 'q', tagIds: [], create: 'Work' }, (s) => s.tasks.find((t) => t.id === 'q')?.tags.map((g) => g.name), ['Work']],
    ['list.assignProjects', { listId: 'B', projectIds: ['P'] }, (s) => s.listProjects.map((lp) => lp.listId).sort(), ['A', 'B']],
    ['project.assignLists', { projectId: 'P', listIds: ['B'] }, (s) => s.listProjects.map((lp) => lp.listId), ['B']],
    ['list.create', { name: ' C ', projectId: 'P' }, (s) => s.lists.filter((l) => l.title === 'C').map((l) => [l.color, l.order]), [['orange', 2]]],
    ['project.create', { name: 'Q' }, (s) => s.projects.filter((p) => p.name === 'Q').map((p) => p.order), [1]],
  ])('%s writes what it promises', async (id, args, probe, expected) => {
    const store = await roundTripStore(harness, seed, T0);
    const result = run(id, await store.read(), args);
    expect(result.undo).toBeUndefined();
    await store.commit(result, NOW);
    expect(probe(await store.read())).toEqual(expected);
  });

  // A root moved with a subtask deeper down: the root's move re-homes the whole subtree, and
  // the subtask's parent then takes its derived status, in one batch.
  it.each([
    [['r', 's1a'], ['B:r@0', 'B:s1a@1']],
    [['s1a', 'r'], ['B:r@1', 'B:s1a@0']],
  ])('moves %j to another list in one batch', async (taskIds, members) => {
    const store = await roundTripStore(harness, [
      ...seed,
      { kind: 'task.insert', row: { id: 's1a', listId: 'A', title: 's1a', parentId: 's1', order: 0 } },
      { kind: 'task.insert', row: { id: 's1b', listId: 'A', title: 's1b', parentId: 's1', order: 1, status: 'done' } },
    ], T0);
    const before = await store.read();
    const result = run('task.move', before, { taskIds, toListId: 'B' });
    await store.commit(result, NOW);
    const after = await store.read();
    expect([membershipFacts(after).filter((m) => m.startsWith('B:')).sort(), after.tasks.find((t) => t.id === 's1')?.status])
      .toEqual([members, 'done']);
    await store.undo(result, NOW);
    expect(facts(await store.read())).toEqual(facts(before));
  });

  // A typed tag name must find the tag whatever state it is in, as quick-add does.
  const WORK = tagIdOf('work');
  it.each<[string, WriteOp[], string]>([
    ['exists on no task', [{ kind: 'tag.insert', row: { id: WORK, name: 'work', color: null, deletedAt: null } }], 'work'],
    ['was deleted', [
      { kind: 'tag.insert', row: { id: WORK, name: 'work', color: null, deletedAt: null } },
      { kind: 'tag.tombstone', id: WORK },
    ], 'work'],
    ['differs in case', [{ kind: 'tag.insert', row: { id: WORK, name: 'work', color: null, deletedAt: null } }], 'Work'],
  ])('adds a tag back by name when it %s', async (_label, tagOps, typed) => {
    const store = await roundTripStore(harness, [...seed, ...tagOps], T0);
    await store.commit(run('field.tags', await store.read(), { taskId: 'q', tagIds: [], create: typed }), NOW);
    const after = await store.read();
    expect([after.tasks.find((t) => t.id === 'q')?.tags.map((g) => g.id), after.tags.map((g) => [g.id, g.deletedAt])]).toEqual([
      [WORK], [[WORK, null]],
    ]);
  });

  it('restores a task whose lists were all deleted into the default list, with its subtasks', async () => {
    const store = await roundTripStore(harness, [
      ...seed,
      { kind: 'list.insert', row: { id: 'D', title: 'D', order: 2, isDefault: true } },
      { kind: 'task.tombstoneSubtree', rootId: 'r' },
    ], T0);
    await store.commit({ patches: [], writes: [{ kind: 'list.tombstone', id: 'A' }], events: [] }, NOW);
    await store.commit(run('task.restore', await store.read(), { taskId: 's1' }), NOW);
    const after = await store.read();
    expect([membershipFacts(after).filter((m) => m.includes(':r@')), after.tasks.filter((t) => ['r', 's1', 's2'].includes(t.id)).map((t) => [t.id, t.listId, t.deletedAt])])
      .toEqual([['D:r@0'], [['r', 'D', null], ['s1', 'D', null], ['s2', 'D', null]]]);
  });

  it('restores a deleted subtask together with its deleted parent', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    await store.commit(run('task.delete', before, { taskIds: ['r'] }), NOW);
    await store.commit(run('task.restore', await store.read(), { taskId: 's1' }), NOW);
    expect(taskFacts(await store.read())).toEqual(taskFacts(before));
  });

  it('deletes a list only with a confirmation made for the data as it is now', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const token = issueConfirmation(before, 'deleteList', 'A', () => true);
    expect(() => run('list.delete', before, { listId: 'B', confirmation: token })).toThrow('list.notFound');
    const changed = { ...before, tasks: before.tasks.map((t) => (t.id === 'q' ? { ...t, title: 'edited' } : t)) };
    expect(() => run('list.delete', changed, { listId: 'A', confirmation: token })).toThrow('list.notFound');
    const hidden = issueConfirmation(before, 'deleteList', 'A', () => false);
    expect(() => run('list.delete', before, { listId: 'A', confirmation: hidden })).toThrow('list.notFound');
    const result = run('list.delete', before, { listId: 'A', confirmation: token });
    expect(registry.get('list.delete')?.toast?.(result, { listId: 'A', confirmation: token })).toMatchObject({ key: 'toast.listDeleted', params: { name: 'A' } });
    await store.commit(result, NOW);
    expect((await store.read()).tasks.every((t) => t.deletedAt === NOW)).toBe(true);
  });

  // Unlocking always needs a proof; locking without one only where a PIN exists to unlock with.
  it.each<[string, Record<string, unknown>, boolean, string]>([
    ['an unlock without a proof', { id: 'A', remove: true }, true, 'nav.notFound'],
    ['a lock without a proof when no PIN is set', { id: 'A' }, false, 'nav.notFound'],
    ['a proof that is not an object', { id: 'A', proof: 'pin', remove: true }, true, 'PinProof required'],
    ['an unknown id', { id: 'nope', proof: {} }, true, 'project.notFound'],
  ])('workspace.lock refuses %s', (_label, args, hasPin, message) => {
    const snapshot = { ...emptyData(), lists: [{ id: 'A', title: 'A', deletedAt: null }] as never, hasPin };
    expect(() => run('workspace.lock', snapshot, args)).toThrow(message);
  });

  it('workspace.lock locks a list and a proof unlocks it on the store', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    await store.commit(run('workspace.lock', { ...before, hasPin: true } as DataSnapshot, { id: 'P' }), NOW);
    await store.commit(run('workspace.lock', before, { id: 'A', proof: {} }), NOW);
    await store.commit(run('workspace.lock', before, { id: 'A', proof: {}, remove: true }), NOW);
    const locks = await (store.repos as unknown as { locks: { list(): Promise<{ entityType: string; entityId: string }[]> } }).locks.list();
    expect(locks.map((l) => `${l.entityType}:${l.entityId}`)).toEqual(['project:P']);
  });

  it('refuses malformed arguments with the command id and falls back to the save message', () => {
    expect(() => run('field.status', emptyData(), { taskId: 'q', status: 'later' })).toThrow('field.status: invalid input');
    expect(registry.get('field.status')?.error({ taskId: 'q' }, emptyData())).toEqual({ key: 'toast.saveFailed', params: { title: '' } });
    expect(() => run('field.patch', emptyData(), { taskId: 'q', patch: { title: 'x' } })).toThrow('field.patch: a field outside the Details card');
    expect(() => run('field.patch', emptyData(), { taskId: 'q', patch: { effort: -1 } })).toThrow('field.patch: not a whole number ≥ 0');
    expect(registry.get('field.patch')?.typed?.({ taskId: 'q', patch: { notes: 'n' }, journal: true })).toEqual([{ entity: 'task', entityId: 'q', field: 'notes', value: 'n' }]);
    expect(Object.keys(D031_COMMAND_DEFS)).toHaveLength(7);
  });
});

function emptyData(): DataSnapshot {
  return { tasks: [], memberships: [], lists: [], projects: [], listProjects: [], tags: [] };
}
