import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ConflictError, NotFoundError } from '../../core/errors';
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
});
