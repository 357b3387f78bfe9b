// The store's own rules on task structure, enforced whatever a window's snapshot said.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { InvalidPatchError, NotFoundError } from '../../core/errors';
import type { SqlExecutor } from '../executor';
import { sqliteDialect } from '../rows/dialect';
import { at, listRow, migratedStore, rows, T0, taskRow } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { applyOps } from './apply';
import type { WriteOp } from './ops';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const T1 = '2026-03-01T11:00:00.000Z';
const apply = (db: SqlExecutor, ops: WriteOp[]) => applyOps(db, sqliteDialect, ops, at(T1));
const move = (id: string, parentId: string | null): WriteOp => ({ kind: 'task.move', updates: [{ id, parentId, order: 0 }] });

/** List l1 with roots p and q, each with one subtask (p1, q1). */
async function twoTrees(): Promise<SqlExecutor> {
  const db = await migratedStore(harness);
  await applyOps(db, sqliteDialect, [
    { kind: 'list.insert', row: listRow('l1') },
    { kind: 'task.insert', row: taskRow('p', 'l1') },
    { kind: 'task.insert', row: taskRow('q', 'l1') },
    { kind: 'task.insert', row: taskRow('p1', 'l1', { parentId: 'p' }) },
    { kind: 'task.insert', row: taskRow('q1', 'l1', { parentId: 'q' }) },
  ], at(T0));
  return db;
}

const parents = async (db: SqlExecutor) =>
  Object.fromEntries((await rows(db, 'SELECT id, parent_id FROM tasks ORDER BY id')).map((r) => [r.id, r.parent_id]));
const untouched = { p: null, p1: 'p', q: null, q1: 'q' };

describe('task.move refuses a parent cycle', () => {
  // A cycle hides every task in it from every view, so none may ever be stored.
  it.each<[string, WriteOp[]]>([
    ['a task under itself', [move('p', 'p')]],
    ['a task under its own subtask', [move('p', 'p1')]],
    ['two moves of one batch that close a loop', [move('p', 'q1'), move('q', 'p1')]],
  ])('refuses %s and writes nothing', async (_label, ops) => {
    const db = await twoTrees();
    await expect(apply(db, ops)).rejects.toBeInstanceOf(InvalidPatchError);
    expect(await parents(db)).toEqual(untouched);
  });

  it('refuses the second of two windows that close a loop from one snapshot', async () => {
    const db = await twoTrees();
    // Window A has read its rows when window B's move commits; A's batch is sent after.
    let release: () => void = () => undefined;
    const bCommitted = new Promise<void>((r) => (release = r));
    const windowA: SqlExecutor = { ...db, batch: async (s, m) => (await bCommitted, db.batch(s, m)) };
    const a = applyOps(windowA, sqliteDialect, [move('p', 'q1')], at(T1));
    await apply(db, [move('q', 'p1')]);
    release();
    await expect(a).rejects.toBeInstanceOf(InvalidPatchError);
    expect(await parents(db)).toEqual({ ...untouched, q: 'p1' });
  });

  it('still moves a task under a task of another tree', async () => {
    const db = await twoTrees();
    await apply(db, [move('p', 'q1')]);
    expect(await parents(db)).toEqual({ ...untouched, p: 'q1' });
  });
});

describe('task.insert refuses a dead home', () => {
  const tombstoneList: WriteOp = { kind: 'list.tombstone', id: 'l1' };
  // Deleted before the call, or by an earlier op of the same call.
  it.each<[string, WriteOp[], WriteOp[], WriteOp]>([
    ['a deleted list', [tombstoneList], [], { kind: 'task.insert', row: taskRow('new', 'l1') }],
    ['a list deleted earlier in the batch', [], [tombstoneList], { kind: 'task.insert', row: taskRow('new', 'l1') }],
    ['a deleted parent', [{ kind: 'task.tombstoneSubtree', rootId: 'p' }], [], { kind: 'task.insert', row: taskRow('new', 'l1', { parentId: 'p' }) }],
  ])('refuses a task in %s', async (_label, before, sameBatch, insert) => {
    const db = await twoTrees();
    if (before.length > 0) await apply(db, before);
    await expect(apply(db, [...sameBatch, insert])).rejects.toBeInstanceOf(NotFoundError);
    expect(await rows(db, "SELECT id FROM tasks WHERE id = 'new'")).toEqual([]);
  });
});
