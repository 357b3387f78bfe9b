import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { SqlExecutor } from '../../store/executor';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { applyChanges } from './apply-changes';
import { applyDeletionRecords } from './deletion-records';
import { one, put, putList, putTask, quiet, syncingStore, T1, T2, T3 } from './run-fixture';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const record = (entity: string, id: string, deletedAt: string) => ({ entity, id, deletedAt, seq: 1 });

/** List l1 with task t1 (and subtask t2 when given a time), all from the server. */
async function seeded(subtaskAt?: string): Promise<SqlExecutor> {
  const db = await syncingStore(harness, 'dev-a');
  const changes = [putList('l1'), putList('l2'), putTask('t1', 'l1', T1)];
  if (subtaskAt) changes.push(putTask('t2', 'l1', subtaskAt, { parent_id: 't1' }));
  changes.push(put({ entity: 'task_list', id: 't1:l1', data: { task_id: 't1', list_id: 'l1', order: 0 } }));
  await applyChanges(db, changes, { origin: 'dev-a', log: quiet });
  return db;
}

const state = async (db: SqlExecutor, table: string, id: string) => {
  const row = await one(db, `SELECT deleted_at FROM ${table} WHERE id = $1`, [id]);
  return row === undefined ? 'gone' : row.deleted_at === null ? 'live' : 'tombstone';
};

describe('applyDeletionRecords', () => {
  // A record removes a row unless the device changed it later or newer work hangs under it.
  it.each([
    ['a list that still has tasks becomes a tombstone', undefined, record('list', 'l1', T2), 'lists', 'l1', 'tombstone'],
    ['an empty list is deleted', undefined, record('list', 'l2', T2), 'lists', 'l2', 'gone'],
    ['a record older than the row leaves it', undefined, record('list', 'l2', '2026-02-01T00:00:00Z'), 'lists', 'l2', 'live'],
    ['a task with a newer subtask becomes a tombstone', T3, record('task', 't1', T2), 'tasks', 't1', 'tombstone'],
    ['a task whose subtree is older is deleted', T1, record('task', 't1', T2), 'tasks', 't1', 'gone'],
  ])('%s', async (_label, subtaskAt, rec, table, id, expected) => {
    const db = await seeded(subtaskAt);
    await applyDeletionRecords(db, [rec], quiet);
    expect(await state(db, table, id)).toBe(expected);
  });

  it('deletes a join row unless a put of it waits in the outbox, and reports invalid records', async () => {
    const db = await seeded();
    await db.execute('INSERT INTO task_lists (task_id, list_id, "order") VALUES ($1, $2, 1)', ['t1', 'l2']); // captured as a put
    const result = await applyDeletionRecords(db, [
      record('task_list', 't1:l1', T2), record('task_list', 't1:l2', T2),
      record('gadget', 'g1', T2), record('task_tag', 't1', T2), record('task', 't9', 'yesterday'),
    ], quiet);
    expect(result.applied).toBe(1);
    expect(result.skipped.map((s) => s.issues)).toEqual([
      ['entity: unknown entity'], ['id: id must have 2 key part(s)'], [expect.stringMatching(/^deletedAt: /)],
    ]);
    expect(await db.select('SELECT task_id, list_id FROM task_lists')).toEqual([{ task_id: 't1', list_id: 'l2' }]);
  });
});
