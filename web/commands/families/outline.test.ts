import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { CommandResult } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { makeList, makeSnapshot, makeTask, sequentialIds, T0 as AT } from '../testing/fixtures';
import { membershipFacts, roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { dropTaskInOutline, indentTask, moveTaskUpDown, outdentTask } from './outline';

const NOW = '2026-03-10T15:00:00.000Z';
const T0 = '2026-03-01T10:00:00.000Z';

const root = (id: string, listId: string, extra: Record<string, unknown> = {}): WriteOp =>
  ({ kind: 'task.insert', row: { id, listId, title: id, ...extra } });
const sub = (id: string, parentId: string, listId: string, order: number, extra: Record<string, unknown> = {}): WriteOp =>
  ({ kind: 'task.insert', row: { id, listId, title: id, parentId, order, ...extra } });
const lists = (taskId: string, ...listIds: string[]): WriteOp => ({ kind: 'task.setLists', taskId, listIds });
const reorder = (listId: string, ...ids: string[]): WriteOp => ({ kind: 'task.reorderInList', listId, ids });

// List A holds r1, r2, r3; list B holds x, r1. r1 has c1 (with gc) and c2; r2 lives at home in B with r2c.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  root('r1', 'A'), root('r2', 'B'), root('r3', 'A'), root('x', 'B'),
  lists('r1', 'A', 'B'), lists('r2', 'A', 'B'), lists('r3', 'A'), lists('x', 'B'),
  reorder('A', 'r1', 'r2', 'r3'), reorder('B', 'x', 'r1', 'r2'),
  sub('c1', 'r1', 'A', 0), sub('gc', 'c1', 'A', 0), sub('c2', 'r1', 'A', 1),
  sub('r2c', 'r2', 'B', 0),
];

const homes = (s: DataSnapshot, ...ids: string[]) => ids.map((id) => `${id}@${s.tasks.find((t) => t.id === id)?.listId}`);
const parents = (s: DataSnapshot, ...ids: string[]) => ids.map((id) => `${id}<${s.tasks.find((t) => t.id === id)?.parentId}`);

describe('outline moves on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  // Each case checks memberships, homes and parents after the commit, then that the undo restores all of it.
  it.each<[string, (s: DataSnapshot) => CommandResult, string[], string[], number]>([
    ['outdenting a subtask places it after its old root in every list of that root',
      (s) => outdentTask(s, { taskId: 'c1', listId: 'A' }, NOW, sequentialIds()),
      ['A:c1@1', 'A:r1@0', 'A:r2@2', 'A:r3@3', 'B:c1@2', 'B:r1@1', 'B:r2@3', 'B:x@0'],
      ['c1<null', 'gc<c1', 'c2<r1', 'c1@A', 'gc@A'], 0],
    ['indenting a root under the root above drops its memberships and rehomes its subtree',
      (s) => indentTask(s, { taskId: 'r2', listId: 'A' }, NOW, sequentialIds()),
      ['A:r1@0', 'A:r3@1', 'B:r1@1', 'B:x@0'],
      ['r2<r1', 'r2c<r2', 'r2@A', 'r2c@A'], 1],
    ['dropping a subtask under another parent renumbers both sibling lists',
      (s) => dropTaskInOutline(s, { taskId: 'c1', listId: 'A', targetId: 'r2c', zone: 'before' }, NOW, sequentialIds()),
      ['A:r1@0', 'A:r2@1', 'A:r3@2', 'B:r1@1', 'B:r2@2', 'B:x@0'],
      ['c1<r2', 'c2<r1', 'c1@B', 'gc@B'], 0],
  ])('%s', async (_label, run, memberships, facts, c2Order) => {
    const store = await roundTripStore(harness, seed, T0);
    const before = await store.read();
    const result = run(before);
    await store.commit(result, NOW);
    const after = await store.read();
    expect(membershipFacts(after)).toEqual(memberships);
    const ids = facts.map((f) => f.split(/[<@]/)[0] as string);
    const seen = new Set([...parents(after, ...ids), ...homes(after, ...ids)]);
    expect(facts.filter((f) => !seen.has(f))).toEqual([]);
    // c2 is the only child r1 keeps in every case, so its siblings were renumbered.
    expect(after.tasks.find((t) => t.id === 'c2')?.order).toBe(c2Order);
    await store.undo(result, NOW);
    const undone = await store.read();
    expect(membershipFacts(undone)).toEqual(membershipFacts(before));
    expect(taskFacts(undone)).toEqual(taskFacts(before));
  });

  it('completes an auto-complete parent when its last open child moves out, guarded by its stamp', async () => {
    const store = await roundTripStore(harness, [
      { kind: 'list.insert', row: { id: 'A', title: 'A' } },
      root('p', 'A', { autoComplete: true }), root('q', 'A'), lists('p', 'A'), lists('q', 'A'), reorder('A', 'p', 'q'),
      sub('done1', 'p', 'A', 0, { status: 'done', completedAt: T0 }), sub('open', 'p', 'A', 1),
    ], T0);
    const before = await store.read();
    const result = dropTaskInOutline(before, { taskId: 'open', listId: 'A', targetId: 'q', zone: 'into' }, NOW, sequentialIds());
    const parentWrite = result.writes.find((w) => w.kind === 'task.update' && w.id === 'p');
    expect(parentWrite).toEqual({ kind: 'task.update', id: 'p', patch: { status: 'done', completedAt: NOW }, guard: T0 });
    await store.commit(result, NOW);
    expect((await store.read()).tasks.find((t) => t.id === 'p')).toMatchObject({ status: 'done', completedAt: NOW });
    await store.undo(result, NOW);
    expect(taskFacts(await store.read())).toEqual(taskFacts(before));
  });
});

describe('outline refusals', () => {
  const snapshot = makeSnapshot({
    lists: [makeList({ id: 'A' })],
    tasks: [makeTask({ id: 'r', listId: 'A' }), makeTask({ id: 'c', listId: 'A', parentId: 'r' }), makeTask({ id: 'r2', listId: 'A', order: 1 })],
    memberships: [{ taskId: 'r', listId: 'A', order: 0 }, { taskId: 'r2', listId: 'A', order: 1 }],
  });
  it.each<[string, () => CommandResult, string]>([
    ['dropping a task into its own descendant', () => dropTaskInOutline(snapshot, { taskId: 'r', listId: 'A', targetId: 'c', zone: 'into' }, NOW, sequentialIds()), 'move.cycle'],
    ['indenting the first task', () => indentTask(snapshot, { taskId: 'r', listId: 'A' }, NOW, sequentialIds()), 'move.noTaskAbove'],
    ['outdenting a root', () => outdentTask(snapshot, { taskId: 'r', listId: 'A' }, NOW, sequentialIds()), 'move.topLevel'],
    ['a task outside the list', () => moveTaskUpDown(snapshot, { taskId: 'zz', listId: 'A', direction: 'up' }, NOW, sequentialIds()), 'task.notFound'],
    ['an unknown list', () => moveTaskUpDown(snapshot, { taskId: 'r', listId: 'B', direction: 'up' }, NOW, sequentialIds()), 'list.notFound'],
  ])('refuses %s', (_label, run, code) => {
    expect(run).toThrow(`command refused: ${code}`);
  });

  it('moving the first task up changes nothing', () => {
    expect(moveTaskUpDown(snapshot, { taskId: 'r', listId: 'A', direction: 'up' }, NOW, sequentialIds()).writes).toEqual([]);
  });
});

// Up and down of a root swap it with its neighbour in the list's root order
// without building the outline; a drop before or after that neighbour builds
// it. Ties in the link order, a deleted root, subtasks (one living in
// another list) and a second list must not make the two disagree.
describe('moving a root up or down', () => {
  const snapshot = makeSnapshot({
    lists: [makeList({ id: 'A' }), makeList({ id: 'B', order: 1 })],
    tasks: [
      makeTask({ id: 'r2', listId: 'A', order: 3 }), makeTask({ id: 'r1', listId: 'A', order: 7 }),
      makeTask({ id: 'dead', listId: 'A', deletedAt: AT }), makeTask({ id: 'r3', listId: 'B', order: 1 }),
      makeTask({ id: 'r4', listId: 'A' }), makeTask({ id: 'k1', listId: 'B', parentId: 'r3' }),
      makeTask({ id: 'k2', listId: 'A', parentId: 'k1', status: 'done' }),
    ],
    memberships: [
      { taskId: 'r2', listId: 'A', order: 0 }, { taskId: 'r1', listId: 'A', order: 0 }, { taskId: 'dead', listId: 'A', order: 1 },
      { taskId: 'r4', listId: 'A', order: 5 }, { taskId: 'r3', listId: 'A', order: 1 }, { taskId: 'r3', listId: 'B', order: 0 },
    ],
  });
  const order = ['r1', 'r2', 'r3', 'r4'];
  const cases = order.flatMap((taskId, at) => (['up', 'down'] as const).map((direction) => [taskId, at, direction] as const));
  it.each(cases)('%s (at %i) %s plans what the outline plans', (taskId, at, direction) => {
    const got = moveTaskUpDown(snapshot, { taskId, listId: 'A', direction }, NOW, sequentialIds());
    const neighbour = order[direction === 'up' ? at - 1 : at + 1];
    if (neighbour === undefined) {
      expect(got.writes).toEqual([]);
      return;
    }
    const zone = direction === 'up' ? 'before' : 'after';
    const outline = dropTaskInOutline(snapshot, { taskId, listId: 'A', targetId: neighbour, zone }, NOW, sequentialIds());
    expect(got.writes).toEqual(outline.writes);
    expect(got.events).toEqual(outline.events);
    expect(got.undo?.inverse).toEqual(outline.undo?.inverse);
    expect(got.writes.find((w) => w.kind === 'task.reorderInList')).toMatchObject({ ids: expect.arrayContaining(order) });
  });
});
