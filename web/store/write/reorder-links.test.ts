// A reorder writes only the links whose order changes, so it must know what
// earlier ops of the same batch did to the list: random batches (ties and
// gaps in the stored order, links upserted, removed and added, whole-list
// reorders) end in the same rows as the same ops applied one call at a time.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { SqlExecutor } from '../executor';
import { at, listRow, migratedStore, rows, T0, taskRow } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { sqliteDialect } from '../rows/dialect';
import { applyOps } from './apply';
import type { WriteOp } from './ops';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const TASKS = ['a', 'b', 'c', 'd', 'e', 'f'];
const apply = (db: SqlExecutor, ops: readonly WriteOp[]) => applyOps(db, sqliteDialect, ops, at('2026-03-01T11:00:00.000Z'));
const upsert = (taskId: string, order: number): WriteOp =>
  ({ kind: 'restore.upsert', entity: 'task_lists', row: { taskId, listId: 'l1', order }, stamp: null }) as WriteOp;
const linksOf = (db: SqlExecutor) => rows(db, 'SELECT task_id, list_id, "order" FROM task_lists ORDER BY list_id, task_id');

function lcg(seed: number): (n: number) => number {
  let state = seed;
  return (n) => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return Math.floor((state / 2_147_483_648) * n);
  };
}

const shuffled = (pick: (n: number) => number, ids: readonly string[]) => {
  const out = [...ids];
  for (let i = out.length - 1; i > 0; i -= 1) {
    const j = pick(i + 1);
    [out[i], out[j]] = [out[j] as string, out[i] as string];
  }
  return out;
};

/** A store with lists l1 and l2 and tasks a…f. */
async function store(): Promise<SqlExecutor> {
  const db = await migratedStore(harness);
  await applyOps(db, sqliteDialect, [
    { kind: 'list.insert', row: listRow('l1') },
    { kind: 'list.insert', row: listRow('l2') },
    ...TASKS.map((id) => ({ kind: 'task.insert', row: taskRow(id, 'l1') }) as WriteOp),
  ], at(T0));
  return db;
}

/** Every task in l1 with these orders (ties and gaps), b and d also in l2. */
async function reset(db: SqlExecutor, orders: readonly number[]): Promise<void> {
  const removals = TASKS.flatMap((id) => ['l1', 'l2'].map((listId) => ({ kind: 'membership.remove', taskId: id, listId }) as WriteOp));
  await applyOps(db, sqliteDialect, removals, at(T0));
  const l2 = ['b', 'd'].map((taskId, i) => ({ ...upsert(taskId, i), row: { taskId, listId: 'l2', order: i } }) as WriteOp);
  await applyOps(db, sqliteDialect, [...TASKS.map((id, i) => upsert(id, orders[i] as number)), ...l2], at(T0));
}

// Upserts of held links first; then removals, additions and reorders, each
// naming the whole list (and an unknown id), so the order of the rest after
// the given ids, read before the batch, plays no part.
function randomBatch(pick: (n: number) => number): WriteOp[] {
  const members = new Set(TASKS);
  const ops: WriteOp[] = [];
  for (let k = pick(3); k > 0; k -= 1) ops.push(upsert(TASKS[pick(TASKS.length)] as string, pick(4)));
  for (let k = 1 + pick(5); k > 0; k -= 1) {
    const task = TASKS[pick(TASKS.length)] as string;
    const roll = pick(4);
    if (roll === 0) {
      ops.push({ kind: 'membership.remove', taskId: task, listId: 'l1' });
      members.delete(task);
    } else if (roll === 1) {
      const listIds = [['l1'], ['l1', 'l2'], ['l2']][pick(3)] as string[];
      ops.push({ kind: 'task.setLists', taskId: task, listIds });
      if (listIds.includes('l1')) members.add(task);
      else members.delete(task);
    } else {
      ops.push({ kind: 'task.reorderInList', listId: 'l1', ids: [...shuffled(pick, [...members]), 'zz'] });
    }
  }
  ops.push({ kind: 'task.reorderInList', listId: 'l1', ids: [...shuffled(pick, [...members]), 'zz'] });
  return ops;
}

describe('reorders that write only the links they move', () => {
  it('leave the rows a call per op leaves, over random batches', async () => {
    const batched = await store();
    const oneByOne = await store();
    for (let seed = 1; seed <= 30; seed += 1) {
      const pick = lcg(seed);
      const orders = TASKS.map(() => pick(3) * 2);
      const ops = randomBatch(pick);
      await reset(batched, orders);
      await reset(oneByOne, orders);
      await apply(batched, ops);
      for (const op of ops) await apply(oneByOne, [op]);
      const l1 = async (db: SqlExecutor) => (await linksOf(db)).filter((r) => r.list_id === 'l1');
      expect(await l1(batched), `seed ${seed}: ${JSON.stringify(ops)}`).toEqual(await l1(oneByOne));
    }
  });

  it('write nothing for a list already in that order, and each link once it moved', async () => {
    const db = await store();
    await reset(db, [0, 1, 2, 3, 4, 5]);
    const kept = await apply(db, [{ kind: 'task.reorderInList', listId: 'l1', ids: ['a', 'b'] }]);
    expect(kept.result.rowsAffected).toBe(0);
    const moved = await apply(db, [{ kind: 'task.reorderInList', listId: 'l1', ids: ['b', 'a'] }]);
    expect(moved.result.rowsAffected).toBe(2);
    // A list read back in the order given, twice in one batch: the second sees the first's writes.
    await apply(db, [
      { kind: 'task.reorderInList', listId: 'l1', ids: ['f', 'e', 'd', 'c', 'b', 'a'] },
      { kind: 'task.reorderInList', listId: 'l1', ids: ['a', 'b', 'c', 'd', 'e', 'f'] },
    ]);
    const l1Orders = async () => (await linksOf(db)).filter((r) => r.list_id === 'l1').map((r) => r.order);
    expect(await l1Orders()).toEqual([0, 1, 2, 3, 4, 5]);
    // A link removed and added again holds its new order, not the one read before the batch.
    await apply(db, [
      { kind: 'membership.remove', taskId: 'a', listId: 'l1' },
      { kind: 'task.setLists', taskId: 'a', listIds: ['l1'] },
      { kind: 'task.reorderInList', listId: 'l1', ids: TASKS },
    ]);
    expect(await l1Orders()).toEqual([0, 1, 2, 3, 4, 5]);
  });
});
