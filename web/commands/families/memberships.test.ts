import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { sequentialIds } from '../testing/fixtures';
import { membershipFacts, roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { moveTasksToList, runFieldLists } from './memberships';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

// Lists A, B, C; t sits in A and C at home in A; p in B has the subtask s.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'list.insert', row: { id: 'C', title: 'C', order: 2 } },
  { kind: 'task.insert', row: { id: 't', listId: 'A', title: 't' } },
  { kind: 'task.insert', row: { id: 'p', listId: 'B', title: 'p' } },
  { kind: 'task.insert', row: { id: 's', listId: 'B', title: 's', parentId: 'p' } },
  { kind: 'task.setLists', taskId: 't', listIds: ['A', 'C'] },
  { kind: 'task.setLists', taskId: 'p', listIds: ['B'] },
];

describe('membership commands on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it.each<[string, (s: DataSnapshot) => CommandResult, string[], Record<string, string>]>([
    ['moving a root from A to B keeps its other list and moves its home',
      (s) => moveTasksToList(s, { taskIds: ['t'], fromListId: 'A', toListId: 'B' }, NOW, sequentialIds()),
      ['B:p@0', 'B:t@1', 'C:t@0'], { t: 'B' }],
    ['moving a subtask makes it a root of the target list alone',
      (s) => moveTasksToList(s, { taskIds: ['s', 't'], toListId: 'C' }, NOW, sequentialIds()),
      ['B:p@0', 'C:s@1', 'C:t@0'], { s: 'C', t: 'C' }],
    ['moving a root moves the home of its subtasks with it',
      (s) => moveTasksToList(s, { taskIds: ['p'], toListId: 'C' }, NOW, sequentialIds()),
      ['A:t@0', 'C:p@1', 'C:t@0'], { p: 'C', s: 'C' }],
    ['setting the lists of a root replaces them',
      (s) => runFieldLists(s, { taskId: 't', listIds: ['B'] }, NOW, sequentialIds()),
      ['B:p@0', 'B:t@1'], { t: 'B' }],
  ])('%s, and the undo restores it', async (_label, run, memberships, homes) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(before);
    await store.commit(result, NOW);
    const after = await store.read();
    expect(membershipFacts(after)).toEqual(memberships);
    for (const [id, home] of Object.entries(homes)) expect(after.tasks.find((t) => t.id === id)?.listId).toBe(home);
    await store.undo(result, NOW);
    const undone = await store.read();
    expect(membershipFacts(undone)).toEqual(membershipFacts(before));
    expect(taskFacts(undone)).toEqual(taskFacts(before));
  });

  it('writes nothing for the same lists in another order, and refuses a subtask or no list', async () => {
    const store = await roundTripStore(harness, seed, T0);
    const s = await store.read();
    expect(runFieldLists(s, { taskId: 't', listIds: ['C', 'A'] }, NOW, sequentialIds()).writes).toEqual([]);
    expect(() => runFieldLists(s, { taskId: 's', listIds: ['A'] }, NOW, sequentialIds())).toThrow('membership.subtask');
    expect(() => runFieldLists(s, { taskId: 't', listIds: [] }, NOW, sequentialIds())).toThrow('lists.empty');
  });
});
