import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fixedZone } from '../../core/calendar/zone';
import type { SqlExecutor } from '../../store/executor';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { applyChanges, orderChanges, type ApplyOptions } from './apply-changes';
import { del, one, put, putList, putTask, quiet, syncingStore, T1, T2, T3 } from './run-fixture';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

const ORIGIN = 'dev-a';
const apply = (db: SqlExecutor, changes: Parameters<typeof applyChanges>[1], over: Partial<ApplyOptions> = {}) =>
  applyChanges(db, changes, { origin: ORIGIN, log: quiet, zone: fixedZone(0), ...over });

async function storeWithTask(storedAt: string, storedOrigin: string) {
  const db = await syncingStore(harness, ORIGIN);
  await apply(db, [putList('l1'), putTask('t1', 'l1', T1, { title: 'stored' }, storedOrigin)], { filterOwnOrigin: false });
  // Written as it is, as rows of older builds and imports can be.
  await db.execute('UPDATE tasks SET updated_at = $1', [storedAt]);
  return db;
}

const titleOf = async (db: SqlExecutor, id = 't1') => (await one(db, 'SELECT title FROM tasks WHERE id = $1', [id]))?.title;

describe('the merge rule in the store', () => {
  // The stored time is written with an offset: as text it sorts after T2, as an instant it is before it.
  const offsetStored = '2026-03-01T12:30:00.000+02:00';
  it.each([
    ['a newer put replaces the row', T1, 'dev-b', T2, 'dev-b', 'incoming'],
    ['an older put leaves the row', T2, 'dev-b', T1, 'dev-c', 'stored'],
    ['the same time and a greater origin replaces it', T1, 'dev-b', T1, 'dev-c', 'incoming'],
    ['the same time and origin changes nothing', T1, 'dev-b', T1, 'dev-b', 'stored'],
    ['the same time and a smaller origin leaves it', T1, 'dev-c', T1, 'dev-b', 'stored'],
    ['a stored time with an offset compares as the instant it is', offsetStored, 'dev-b', T2, 'dev-b', 'incoming'],
    ['an incoming time with an offset compares as the instant it is', T2, 'dev-b', offsetStored, 'dev-c', 'stored'],
  ])('%s', async (_label, storedAt, storedOrigin, incomingAt, incomingOrigin, expected) => {
    const db = await storeWithTask(storedAt, storedOrigin);
    const result = await apply(db, [putTask('t1', 'l1', incomingAt, { title: 'incoming' }, incomingOrigin)]);
    expect(result).toEqual({ applied: 1, ignored: 0, skipped: [] });
    expect(await titleOf(db)).toBe(expected);
  });

  it('a tombstone delete older than the row leaves it, a newer one tombstones it', async () => {
    const db = await storeWithTask(T2, 'dev-b');
    await apply(db, [del('task', 't1', T1)]);
    expect((await one(db, 'SELECT deleted_at FROM tasks WHERE id = $1', ['t1']))?.deleted_at).toBeNull();
    await apply(db, [del('task', 't1', '2026-03-01T14:00:00+02:00')]);
    expect(await one(db, 'SELECT deleted_at, updated_at FROM tasks WHERE id = $1', ['t1'])).toEqual({ deleted_at: T3, updated_at: T3 });
  });
});

describe('a pulled attachment', () => {
  it('is stored without the file path it never carries', async () => {
    const db = await storeWithTask(T1, 'dev-b');
    const data = { id: 'a1', task_id: 't1', name: 'receipt.png', size_bytes: 10, mime: 'image/png', created_at: T1, updated_at: T2 };
    expect(await apply(db, [put({ entity: 'attachment', id: 'a1', data })])).toEqual({ applied: 1, ignored: 0, skipped: [] });
    expect(await one(db, 'SELECT name, path FROM attachments WHERE id = $1', ['a1'])).toEqual({ name: 'receipt.png', path: '' });
  });
});

describe('a page of changes', () => {
  it('puts go parents first and deletes children first, whatever the page order', () => {
    const changes = [del('list', 'l9', T1), putTask('t1', 'l1'), del('task_list', 't1:l9'), put({ entity: 'tagx', id: 'x', data: {} }), putList('l1')];
    expect(orderChanges(changes).map((c) => `${c.op} ${c.entity}`)).toEqual(['put list', 'put task', 'put tagx', 'delete task_list', 'delete list']);
  });

  it('keeps the newer of two puts of a task and the later delete of a join row', async () => {
    const db = await syncingStore(harness, ORIGIN);
    const membership = put({ entity: 'task_list', id: 't1:l1', data: { task_id: 't1', list_id: 'l1', order: 0 } });
    const result = await apply(db, [
      putTask('t1', 'l1', T2, { title: 'newer' }), putTask('t1', 'l1', T1, { title: 'older' }), membership, putList('l1'), del('task_list', 't1:l1'),
    ]);
    expect(result).toEqual({ applied: 3, ignored: 0, skipped: [] });
    expect(await titleOf(db)).toBe('newer');
    expect(await db.select('SELECT * FROM task_lists')).toEqual([]);
  });

  it('ignores own changes, unknown entities and malformed ids, and queues nothing while applying', async () => {
    const db = await syncingStore(harness, ORIGIN);
    const result = await apply(db, [
      putList('l1'), putList('own', T1, {}, ORIGIN), put({ entity: 'gadget', id: 'g1', data: { id: 'g1' } }),
      put({ entity: 'task_list', id: 't1', data: { order: 0 } }), del('task', 't1'),
    ]);
    expect(result).toEqual({ applied: 1, ignored: 4, skipped: [] });
    expect(await db.select('SELECT id FROM lists')).toEqual([{ id: 'l1' }]);
    expect(await db.select('SELECT * FROM sync_outbox')).toEqual([]);
    expect(await one(db, 'SELECT applying FROM sync_ctl')).toEqual({ applying: 0 });
  });

  it('skips a row SQLite refuses, and an unreadable old due value, alone', async () => {
    const db = await syncingStore(harness, ORIGIN);
    const result = await apply(db, [putList('l1'), putTask('orphan', 'nowhere'), putTask('bad-due', 'l1', T1, { due_date: '2026-13-45T10:00:00Z' }), putTask('t1', 'l1')]);
    expect(result.applied).toBe(2);
    expect(result.skipped.map((s) => s.id).sort()).toEqual(['bad-due', 'orphan']);
    expect((await db.select('SELECT id FROM tasks ORDER BY id')).map((r) => r.id)).toEqual(['t1']);
  });

  it('fails as a whole when its own bookkeeping fails', async () => {
    const db = await syncingStore(harness, ORIGIN);
    await expect(apply(db, [putList('l1')], { after: [{ sql: 'INSERT INTO no_such_table VALUES (1)' }] })).rejects.toThrow(/^\[sync\] apply bookkeeping failed: /);
  });
});

describe('the row a put writes', () => {
  it('keeps unknown members in extra_json, drops device-only ones and stamps the origin', async () => {
    const db = await syncingStore(harness, ORIGIN);
    await apply(db, [
      putList('l1', T1, { locked: 1, extra_json: '{"kept":1}', future_field: 'x' }),
      putTask('t1', 'l1', T1, { time_spent_seconds: 99, row_origin: 'forged', emoji: '🙂' }),
    ]);
    expect(await one(db, 'SELECT locked, extra_json, row_origin FROM lists')).toEqual({ locked: 0, extra_json: '{"kept":1,"future_field":"x"}', row_origin: 'dev-b' });
    expect(await one(db, 'SELECT time_spent_seconds, extra_json, row_origin FROM tasks')).toEqual({ time_spent_seconds: 0, extra_json: '{"emoji":"🙂"}', row_origin: 'dev-b' });
  });

  it('turns an old date-time due value into a date, a time and a reminder', async () => {
    const db = await syncingStore(harness, ORIGIN);
    await apply(db, [putList('l1'), putTask('t1', 'l1', T1, { due_date: '2026-03-05T14:30:00.000Z', start_date: '2026-03-04T23:00:00.000Z' })], { zone: fixedZone(120) });
    expect(await one(db, 'SELECT due_date, due_time, start_date, reminder_offset_min FROM tasks')).toEqual({
      due_date: '2026-03-05', due_time: '16:30', start_date: '2026-03-05', reminder_offset_min: 5,
    });
  });

  it('in a share scope tags the row with the share, and with `queue` also queues it', async () => {
    const db = await syncingStore(harness, ORIGIN);
    await apply(db, [putList('l1')], { shareId: 's1', queue: { scope: null } });
    expect(await db.select('SELECT entity, id, share_id FROM row_shares')).toEqual([{ entity: 'list', id: 'l1', share_id: 's1' }]);
    expect(await db.select('SELECT entity, id, op, share_id FROM sync_outbox')).toEqual([{ entity: 'list', id: 'l1', op: 'put', share_id: null }]);
  });
});
