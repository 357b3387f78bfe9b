// The web store over the real database plugin (through its harness): opening and
// migrating a fresh store, applying 1,000 task inserts, and loading a 10,000-task
// workspace. Each group pairs the store with the same SQL sent straight to the
// harness in the same run; Vitest prints the ratio between them in its summary.
import { afterAll, bench, describe } from 'vitest';
import { fixedZone } from '../web/core/calendar/zone';
import { createRandomIds } from '../web/core/ids';
import { sqliteDialect } from '../web/store/rows/dialect';
import { createRepositories } from '../web/store/repos/repositories';
import { storeMigrations } from '../web/store/schema/migrations';
import { openStore } from '../web/store/schema/open-store';
import { startHarness } from '../web/store/testing/harness-executor';
import type { WriteOp } from '../web/store/write/ops';

const NOW = '2026-03-01T10:00:00.000Z';
const harness = startHarness();
afterAll(() => harness?.stop());

let files = 0;
const freshName = () => `bench-${(files += 1)}.db`;
const quiet = () => undefined;

async function rawOpen(): Promise<string> {
  const answer = (await harness.invoke('plugin:nivora-db|open', { name: freshName(), readOnly: false })) as { db: string };
  return answer.db;
}

const rawBatch = (db: string, statements: { sql: string; params?: unknown[] }[]) =>
  harness.invoke('plugin:nivora-db|batch', { db, mode: 'atomic', statements: statements.map((s) => ({ params: [], ...s })) });

let uuid = 0;
const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((uuid += 1)).padStart(12, '0')}`);

async function migrated() {
  const db = harness.open(freshName());
  await openStore(db, { origin: 'bench', role: 'client', timeZone: fixedZone(0), now: NOW, log: quiet });
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(NOW), origin: 'bench' });
  return { db, repos };
}

const insertOps = (listId: string, count: number): WriteOp[] =>
  Array.from({ length: count }, (_, i) => ({ kind: 'task.insert', row: { id: `t${i}`, listId, title: `Task ${i}`, order: i } }));

// The rows task.insert writes, without the checks, counters and stamps around them.
const RAW_TASK_INSERT =
  'INSERT INTO tasks (id, list_id, title, status, "order", created_at, updated_at) VALUES ($1, $2, $3, \'open\', $4, $5, $5)';
const RAW_MEMBERSHIP = 'INSERT INTO task_lists (task_id, list_id, "order") VALUES ($1, $2, $3)';
const RAW_LIST = 'INSERT INTO lists (id, title, "order", created_at, updated_at) VALUES (\'l1\', \'L\', 0, $1, $1)';
const rawInserts = (count: number) => [
  { sql: RAW_LIST, params: [NOW] },
  ...Array.from({ length: count }, (_, i) => [
    { sql: RAW_TASK_INSERT, params: [`t${i}`, 'l1', `Task ${i}`, i, NOW] },
    { sql: RAW_MEMBERSHIP, params: [`t${i}`, 'l1', i] },
  ]).flat(),
];

describe('open and migrate a fresh store', () => {
  bench('openStore', async () => {
    const db = harness.open(freshName());
    await openStore(db, { origin: 'bench', role: 'client', timeZone: fixedZone(0), now: NOW, log: quiet });
    await db.close();
  }, { iterations: 20 });

  bench('baseline: the schema statements in one raw batch', async () => {
    const db = await rawOpen();
    const statements = storeMigrations.flatMap((s) => [...(s.addColumns ?? []).map((a) => a.statement), ...s.ddl]);
    await rawBatch(db, statements.map((sql) => ({ sql })));
    await harness.invoke('plugin:nivora-db|close', { db });
  }, { iterations: 20 });
});

describe('apply 1,000 task inserts', () => {
  bench('repos.apply', async () => {
    const { repos } = await migrated();
    await repos.apply([{ kind: 'list.insert', row: { id: 'l1', title: 'L' } }, ...insertOps('l1', 1000)], { now: NOW, origin: 'command' });
  }, { iterations: 5 });

  bench('baseline: the same rows as raw INSERTs in one batch', async () => {
    const { db } = await migrated();
    await db.batch(rawInserts(1000));
  }, { iterations: 5 });
});

describe('load a 10,000-task workspace', async () => {
  const store = await migrated();
  await store.db.batch(rawInserts(10_000));

  bench('repos.tasks.listAll', async () => {
    await store.repos.tasks.listAll();
  }, { iterations: 5 });

  bench('baseline: one raw SELECT of every task', async () => {
    await store.db.select('SELECT * FROM tasks ORDER BY "order"');
  }, { iterations: 5 });
});
