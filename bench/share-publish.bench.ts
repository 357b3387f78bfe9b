// Publishing a shared list of 5,000 tasks, each with a comment, in a real
// store (through the plugin harness): tag the root, reconcile the scopes,
// snapshot the share and queue it, beside the same outbox rows written as
// plain INSERTs in one transaction through the same plugin. Each side takes
// a fresh store made before the timing; Vitest prints the ratio in its summary.
import { afterAll, bench, describe } from 'vitest';
import { fixedZone } from '../web/core/calendar/zone';
import { createRandomIds } from '../web/core/ids';
import type { SqlExecutor, Statement } from '../web/store/executor';
import { openStore } from '../web/store/schema/open-store';
import { startHarness } from '../web/store/testing/harness-executor';
import { createScopeSync } from '../web/sync/run/scope-sync';
import { createSharePublisher } from '../web/sync/share/share-publisher';
import { enqueueStatement, initScope } from '../web/sync/store/sync-scope';
import { snapshotAll } from '../web/sync/store/store-snapshot';

const TASKS = Number(process.env.BENCH_SHARE_TASKS ?? 5_000);
const NOW = '2026-03-01T10:00:00.000Z';
const ORIGIN = 'dev-bench';
const SHARE = 'shr_bench';
const quiet = () => undefined;

const harness = startHarness();
afterAll(() => harness.stop());

const seedRows = (): Statement[] => [
  { sql: 'INSERT INTO lists (id, title, "order", created_at, updated_at) VALUES (\'l1\', \'Shared\', 0, $1, $1)', params: [NOW] },
  ...Array.from({ length: TASKS }, (_v, i): Statement[] => [
    { sql: "INSERT INTO tasks (id, list_id, title, status, \"order\", created_at, updated_at) VALUES ($1, 'l1', $2, 'open', $3, $4, $4)", params: [`t${i}`, `Task ${i}`, i, NOW] },
    { sql: "INSERT INTO task_lists (task_id, list_id, \"order\") VALUES ($1, 'l1', $2)", params: [`t${i}`, i] },
    { sql: 'INSERT INTO comments (id, task_id, body, created_at, updated_at) VALUES ($1, $2, $3, $4, $4)', params: [`c${i}`, `t${i}`, `Note ${i}`, NOW] },
  ]).flat(),
];

let files = 0;
/** A store holding the list, its tasks and comments, capture on and nothing queued. */
async function seededStore(): Promise<SqlExecutor> {
  const db = harness.open(`share-bench-${(files += 1)}.db`);
  await openStore(db, { origin: ORIGIN, role: 'client', timeZone: fixedZone(0), now: NOW, log: quiet });
  await db.batch(seedRows(), 'atomic');
  await initScope(db, ORIGIN);
  return db;
}

async function pool(size: number): Promise<() => Promise<SqlExecutor>> {
  const ready = await Promise.all(Array.from({ length: size }, () => seededStore()));
  return async () => ready.pop() ?? seededStore();
}

function publisherOf(db: SqlExecutor) {
  let n = 0;
  return createSharePublisher({
    executor: db,
    channels: { origin: ORIGIN, share: (id) => createScopeSync(db, { origin: ORIGIN, now: () => NOW, scope: id, log: quiet }) },
    remote: { listShares: async () => [], channel: () => { throw new Error('no server in this benchmark'); }, endedReason: async () => null },
    ids: createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`),
    copyName: (title) => title, now: () => NOW, onShareEnded: quiet, broadcast: quiet,
  });
}

describe(`publish a shared list of ${TASKS.toLocaleString('en')} tasks with comments`, async () => {
  const published = await pool(6);
  const plain = await pool(6);
  // The rows the publish queues, read once from a store tagged as it tags them.
  const sample = await seededStore();
  await publisherOf(sample).publish(SHARE, 'list', 'l1');
  const rows = await snapshotAll(sample, ORIGIN, { share: SHARE });
  if (rows.length < TASKS * 3) throw new Error(`the share holds ${rows.length} rows`);

  bench('publisher: tag, reconcile, snapshot and queue the share', async () => {
    await publisherOf(await published()).publish(SHARE, 'list', 'l1');
  }, { iterations: 5 });

  bench('baseline: the same outbox rows as plain INSERTs in one transaction', async () => {
    const db = await plain();
    await db.batch(rows.map((change) => enqueueStatement(change, SHARE)), 'atomic');
  }, { iterations: 5 });
});
