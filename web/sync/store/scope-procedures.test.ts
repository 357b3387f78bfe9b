import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { rehydrateScope, resetLocal, unbindScope } from './scope-procedures';
import { countPendingWrites, enqueue, initScope, pendingCount } from './sync-scope';
import { capturingStore, outbox, outboxLines, share, type SyncStore } from './testing/sync-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const meta = async (store: SyncStore) =>
  Object.fromEntries((await store.db.select('SELECT key, value FROM sync_meta ORDER BY key')).map((r) => [r.key, r.value]));

const setMeta = (store: SyncStore, values: Record<string, string>) =>
  store.db.batch(Object.entries(values).map(([k, v]) => ({ sql: 'INSERT INTO sync_meta (key, value) VALUES ($1, $2)', params: [k, v] })), 'atomic');

async function twoTaskStore(): Promise<SyncStore> {
  const store = await capturingStore(harness);
  await store.write(
    { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
    { kind: 'task.insert', row: { id: 't1', listId: 'l1', title: 'v0' } },
    { kind: 'task.insert', row: { id: 't2', listId: 'l1', title: 'v0' } },
  );
  return store;
}

describe('rehydrateScope', () => {
  it('queues the whole personal scope once and marks it for a full pull', async () => {
    const store = await twoTaskStore();
    await share(store.db, 'list', 'ls', 'S');
    await setMeta(store, { cursor: '42', 'cursor:S': '7' });
    await enqueue(store.db, [{ entity: 'list', id: 'ls', op: 'delete', data: null, updatedAt: '', origin: 'dev-a' }], 'S');
    await rehydrateScope(store.db, null);
    expect((await outboxLines(store.db)).sort()).toEqual(['list l1 put -', 'list ls delete S', 'task t1 put -', 'task t2 put -', 'task_list t1:l1 put -', 'task_list t2:l1 put -']);
    expect(await meta(store)).toEqual({ 'cursor:S': '7', rehydratedEpoch: '-1' });
  });

  // A write that lands while the rehydrate runs is either read by its
  // snapshot or captured after it: the last put of each row is the row as stored.
  it('loses no write made beside it and leaves no stale put last', async () => {
    const store = await twoTaskStore();
    let raced = false;
    const racing = {
      ...store.db,
      async batch(...args: Parameters<typeof store.db.batch>) {
        if (!raced) {
          raced = true;
          await store.write({ kind: 'task.update', id: 't1', patch: { title: 'during' } });
        }
        return store.db.batch(...args);
      },
    };
    await rehydrateScope(racing, null);
    await store.write({ kind: 'task.update', id: 't2', patch: { title: 'after' } });
    const lastPut = new Map((await outbox(store.db)).filter((r) => r.entity === 'task').map((r) => [r.id, r.data?.title]));
    expect(Object.fromEntries(lastPut)).toEqual({ t1: 'during', t2: 'after' });
  });
});

describe('resetLocal', () => {
  it('empties the synced data, forgets cursors and raises the rehydrate epoch', async () => {
    const store = await twoTaskStore();
    await share(store.db, 'list', 'l1', 'S');
    await setMeta(store, { cursor: '5', 'cursor:S': '6', lastSyncedAt: 'x', 'lastSyncedAt:S': 'y', rehydrateEpoch: '2', account: 'u1' });
    await resetLocal(store.db);
    expect(await meta(store)).toEqual({ account: 'u1', rehydrateEpoch: '3' });
    expect(await countPendingWrites(store.db)).toBe(0);
    expect(await store.db.select('SELECT id FROM tasks UNION ALL SELECT id FROM lists UNION ALL SELECT id FROM row_shares')).toEqual([]);
    expect(await store.db.select('SELECT id FROM shares')).toEqual([{ id: 'S' }]);
    // Capture runs again after the reset.
    await store.write({ kind: 'list.insert', row: { id: 'l2', title: 'New' } });
    expect(await outboxLines(store.db)).toEqual(['list l2 put -']);
  });

  it('starts the rehydrate epoch at 1', async () => {
    const store = await capturingStore(harness);
    await resetLocal(store.db);
    expect(await meta(store)).toEqual({ rehydrateEpoch: '1' });
  });
});

describe('scope state', () => {
  it('unbinding stops capture and forgets only that scope', async () => {
    const store = await twoTaskStore();
    await enqueue(store.db, [{ entity: 'list', id: 'ls', op: 'delete', data: null, updatedAt: '', origin: 'dev-a' }], 'S');
    await setMeta(store, { cursor: '3', 'cursor:S': '4' });
    await unbindScope(store.db, null);
    await store.write({ kind: 'task.update', id: 't1', patch: { title: 'unseen' } });
    expect(await outboxLines(store.db)).toEqual(['list ls delete S']);
    expect([await pendingCount(store.db, null), await pendingCount(store.db, 'S')]).toEqual([0, 1]);
    expect(await meta(store)).toEqual({ 'cursor:S': '4' });
  });

  it('starting a scope clears an applying flag left by an interrupted apply and takes the new origin', async () => {
    const store = await capturingStore(harness);
    await store.db.execute('UPDATE sync_ctl SET applying = 1');
    await initScope(store.db, 'dev-b');
    await store.write({ kind: 'list.insert', row: { id: 'l1', title: 'L' } });
    expect((await outbox(store.db)).map((r) => r.origin)).toEqual(['dev-b']);
    expect(await store.db.select("SELECT row_origin FROM lists WHERE id = 'l1'")).toEqual([{ row_origin: 'dev-b' }]);
  });
});
