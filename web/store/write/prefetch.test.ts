import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ConflictError, InvalidPatchError, NotFoundError } from '../../core/errors';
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

/** The executor with its reads counted. */
function counted(db: SqlExecutor) {
  const calls = { select: 0 };
  const executor: SqlExecutor = { ...db, select: (sql, params) => ((calls.select += 1), db.select(sql, params)) };
  return { executor, calls };
}

const inserts = (n: number, listId = 'l1'): WriteOp[] =>
  Array.from({ length: n }, (_, i) => ({ kind: 'task.insert', row: { ...taskRow(`t${i}`, listId), order: i } }));

describe('batched existence checks', () => {
  it('checks a batch of inserts with as many reads for 300 tasks as for 3', async () => {
    const reads: number[] = [];
    for (const n of [3, 300]) {
      const db = await migratedStore(harness);
      await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1') }], at(T0));
      const { executor, calls } = counted(db);
      await applyOps(executor, sqliteDialect, inserts(n), at(T0));
      reads.push(calls.select);
      expect(await rows(db, 'SELECT COUNT(*) AS n FROM tasks')).toEqual([{ n }]);
    }
    expect(reads[1]).toBe(reads[0]);
  });

  // The batch read must refuse exactly what the per-op checks refused, and
  // see rows inserted or tombstoned earlier in the same call.
  it.each([
    ['an id already stored', (): WriteOp[] => [...inserts(2), { kind: 'task.insert', row: taskRow('old', 'l1') }], ConflictError],
    ['an id repeated in the batch', (): WriteOp[] => [...inserts(2), ...inserts(1)], ConflictError],
    ['a missing list', (): WriteOp[] => [...inserts(2), ...inserts(1, 'nowhere').map((op) => ({ ...op, row: { ...(op as { row: object }).row, id: 'x' } }) as WriteOp)], NotFoundError],
    ['a missing parent', (): WriteOp[] => [...inserts(2), { kind: 'task.insert', row: { ...taskRow('c', 'l1'), parentId: 'ghost' } }], NotFoundError],
  ])('refuses a batch with %s and writes nothing', async (_label, ops, error) => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1') }, { kind: 'task.insert', row: taskRow('old', 'l1') }], at(T0));
    await expect(applyOps(db, sqliteDialect, ops(), at(T0))).rejects.toBeInstanceOf(error);
    expect(await rows(db, 'SELECT id FROM tasks')).toEqual([{ id: 'old' }]);
  });

  it('files a task under a parent and in a list inserted earlier in the same batch', async () => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [
      { kind: 'list.insert', row: listRow('l2') },
      { kind: 'task.insert', row: taskRow('p', 'l2') },
      { kind: 'task.insert', row: { ...taskRow('c', 'l2'), parentId: 'p' } },
    ], at(T0));
    expect(await rows(db, 'SELECT id, parent_id FROM tasks ORDER BY id')).toEqual([{ id: 'c', parent_id: 'p' }, { id: 'p', parent_id: null }]);
  });

  it('reads a batch of updates with as many reads for 300 tasks as for 3', async () => {
    const reads: number[] = [];
    for (const n of [3, 300]) {
      const db = await migratedStore(harness);
      await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1') }, ...inserts(n)], at(T0));
      const { executor, calls } = counted(db);
      const done: WriteOp[] = Array.from({ length: n }, (_, i) => ({ kind: 'task.update', id: `t${i}`, patch: { status: 'done', completedAt: T0 } }));
      await applyOps(executor, sqliteDialect, done, at(T0));
      reads.push(calls.select);
      expect(await rows(db, "SELECT COUNT(*) AS n FROM tasks WHERE status = 'done' AND completed_at IS NOT NULL")).toEqual([{ n }]);
    }
    expect(reads[1]).toBe(reads[0]);
  });

  // What the read up front holds must be what each update read alone: existence, liveness and the stored due date.
  it.each([
    ['a task the store does not hold', (): WriteOp[] => [{ kind: 'task.update', id: 'ghost', patch: { title: 'x' } }], NotFoundError],
    ['a deleted task', (): WriteOp[] => [{ kind: 'task.tombstoneSubtree', rootId: 'a' }, { kind: 'task.update', id: 'a', patch: { title: 'x' } }], NotFoundError],
    ['a due time on a task stored without a due date', (): WriteOp[] => [{ kind: 'task.update', id: 'a', patch: { dueTime: '09:00' } }], InvalidPatchError],
  ])('refuses a batch of updates with %s and writes nothing', async (_label, ops, error) => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [{ kind: 'list.insert', row: listRow('l1') }, { kind: 'task.insert', row: taskRow('a', 'l1') }, { kind: 'task.insert', row: taskRow('b', 'l1', { dueDate: '2026-03-02' }) }], at(T0));
    const batch = [{ kind: 'task.update', id: 'b', patch: { dueTime: '10:00', title: 'kept' } } as WriteOp, ...ops()];
    await expect(applyOps(db, sqliteDialect, batch, at(T0))).rejects.toBeInstanceOf(error);
    expect(await rows(db, 'SELECT id, title, due_time, deleted_at FROM tasks ORDER BY id')).toEqual([
      { id: 'a', title: 'a', due_time: null, deleted_at: null }, { id: 'b', title: 'b', due_time: null, deleted_at: null },
    ]);
  });

  it('updates a task inserted earlier in the same batch', async () => {
    const db = await migratedStore(harness);
    await applyOps(db, sqliteDialect, [
      { kind: 'list.insert', row: listRow('l1') },
      { kind: 'task.insert', row: taskRow('n', 'l1', { dueDate: '2026-03-02' }) },
      { kind: 'task.update', id: 'n', patch: { dueTime: '09:00', status: 'done' } },
    ], at(T0));
    expect(await rows(db, 'SELECT id, due_time, status FROM tasks')).toEqual([{ id: 'n', due_time: '09:00', status: 'done' }]);
  });
});
