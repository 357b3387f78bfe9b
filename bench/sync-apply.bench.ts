// Pulling and applying 10,000 changes from the real sync server into a real
// store (through the plugin harness), beside the same rows written as plain
// INSERTs in one transaction through the same plugin. Each side takes a fresh
// store made before the timing; Vitest prints the ratio in its summary.
import { afterAll, bench, describe } from 'vitest';
import { fixedZone } from '../web/core/calendar/zone';
import { createHostFetch } from '../web/net/host-fetch';
import type { SqlExecutor, Statement } from '../web/store/executor';
import { openStore } from '../web/store/schema/open-store';
import { startHarness } from '../web/store/testing/harness-executor';
import { initScope } from '../web/sync/store/sync-scope';
import { createSyncTransport } from '../web/sync/sync-transport';
import type { SyncChange } from '../web/sync/wire-records';
import { createScopeSync } from '../web/sync/run/scope-sync';
import { putList, putTask } from '../web/sync/run/run-fixture';
import { startSyncServer } from '../web/sync/run/run-server';

const CHANGES = Number(process.env.BENCH_SYNC_CHANGES ?? 10_000);
const LISTS = 10;
const NOW = '2026-03-01T10:00:00.000Z';
const quiet = () => undefined;

const harness = startHarness();
const server = await startSyncServer();
afterAll(async () => {
  await server.stop();
  await harness.stop();
});

const timers = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id: never) => clearTimeout(id) };
const transport = () => createSyncTransport(server.url, { fetch: createHostFetch({ log: quiet }), timers });

const changes: SyncChange[] = [
  ...Array.from({ length: LISTS }, (_v, i) => putList(`l${i}`, NOW, {}, 'dev-server')),
  ...Array.from({ length: CHANGES - LISTS }, (_v, i) => putTask(`t${i}`, `l${i % LISTS}`, NOW, { title: `Task ${i}`, order: i }, 'dev-server')),
];
for (let at = 0; at < changes.length; at += 2000) await transport().push(changes.slice(at, at + 2000));

let files = 0;
async function freshStore(capture: boolean): Promise<SqlExecutor> {
  const db = harness.open(`sync-bench-${(files += 1)}.db`);
  await openStore(db, { origin: 'dev-bench', role: 'client', timeZone: fixedZone(0), now: NOW, log: quiet });
  if (capture) await initScope(db, 'dev-bench');
  return db;
}

// Stores made ahead, so the timing holds the sync (or the inserts) alone.
async function pool(capture: boolean, size: number): Promise<() => Promise<SqlExecutor>> {
  const ready = await Promise.all(Array.from({ length: size }, () => freshStore(capture)));
  return async () => ready.pop() ?? freshStore(capture);
}

const quote = (name: string) => `"${name}"`;
const plainInsert = (table: string, data: Record<string, unknown>): Statement => {
  const columns = Object.keys(data);
  return {
    sql: `INSERT INTO ${table} (${columns.map(quote).join(', ')}) VALUES (${columns.map((_c, i) => `$${i + 1}`).join(', ')})`,
    params: Object.values(data) as (string | number | null)[],
  };
};

describe(`pull and apply ${CHANGES.toLocaleString('en')} changes`, async () => {
  const synced = await pool(true, 12);
  const plain = await pool(false, 12);
  const pulled = (await transport().pull(0, 5000)).changes.length;
  if (pulled === 0) throw new Error('the server holds no changes to pull');

  bench('scope unit: pull pages from the server and apply them by last writer', async () => {
    const db = await synced();
    const run = await createScopeSync(db, { origin: 'dev-bench', now: () => NOW, scope: null, log: quiet }).sync(transport());
    if (run.pulled !== CHANGES) throw new Error(`pulled ${run.pulled} of ${CHANGES}`);
  }, { iterations: 5 });

  bench('baseline: the same rows as plain INSERTs in one transaction', async () => {
    const db = await plain();
    await db.batch(changes.map((c) => plainInsert(c.entity === 'list' ? 'lists' : 'tasks', c.data ?? {})), 'atomic');
  }, { iterations: 5 });
});
