// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// The first load of a window's read model over a 10,000-task store through
// the real plugin (its harness), against reading the same task rows with
// one raw query; Vitest prints the ratio between them (aim: at most 2x).
// Before the timed runs it prints the heap's peak during one load against
// the heap held once the load is done (aim: at most 1.2x), two ways: what the
// load holds (a collection after each plugin reply, while that reply's rows
// are still in hand, and at each sample) and the heap as sampled between the
// load's awaits, which also counts garbage the engine has not collected yet.
// Run it with --expose-gc (NODE_OPTIONS=--expose-gc) for the first; without,
// only the second is printed. BENCH_FIRST_LOAD_TASKS changes the size.
import { afterAll, bench, describe } from 'vitest';
import type { BindValue, SqlExecutor } from '../web/store/executor';
import { startHarness } from '../web/store/testing/harness-executor';
import { reposOver } from '../web/commands/testing/store-repos';
import type { Repos } from '../web/commands/store-shapes';
import { seededStore, workspaceOver, type SeededStore } from './workspace';

const SIZE = Number(process.env.BENCH_FIRST_LOAD_TASKS ?? 10_000);
const harness = startHarness();
afterAll(() => harness.stop());

const store = await seededStore(harness, SIZE);
const gc = (globalThis as { gc?: () => void }).gc;
const heap = () => process.memoryUsage().heapUsed;

/** The same store, its executor calling `onReply` with each select's rows still held. */
function probedStore(inner: SeededStore, onReply: () => void): SeededStore {
  const columns = inner.db.selectColumns?.bind(inner.db);
  const db: SqlExecutor = {
    ...inner.db,
    execute: (sql, params) => inner.db.execute(sql, params),
    batch: (statements, mode) => inner.db.batch(statements, mode),
    close: () => inner.db.close(),
    async select(sql, params) {
      const rows = await inner.db.select(sql, params);
      onReply();
      return rows;
    },
    ...(columns && {
      selectColumns: async (sql: string, params?: readonly BindValue[]) => {
        const table = await columns(sql, params);
        onReply();
        return table;
      },
    }),
  };
  return { db, repos: reposOver(db) as unknown as Repos };
}

async function heapDuringLoad(collect: (() => void) | undefined): Promise<{ before: number; peak: number; after: number }> {
  // The seeding's garbage is not the load's.
  gc?.();
  const before = heap();
  let peak = before;
  const sample = () => {
    collect?.();
    peak = Math.max(peak, heap());
  };
  const sampler = setInterval(sample, 1);
  const w = await workspaceOver(probedStore(store, sample), SIZE);
  clearInterval(sampler);
  sample();
  // What the window keeps: the model and its snapshot, after the garbage of the load is gone.
  await new Promise((resolve) => setTimeout(resolve, 50));
  gc?.();
  const after = heap();
  w.runtime.commands.dispose();
  w.readModel.dispose();
  return { before, peak, after };
}

const mib = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
const line = (what: string, m: { before: number; peak: number; after: number }) =>
  `first load, ${what}: before ${mib(m.before)}, peak ${mib(m.peak)}, held after ${mib(m.after)}, ratio ${(m.peak / m.after).toFixed(2)}x`;
const held = gc ? await heapDuringLoad(gc) : undefined;
const sampled = await heapDuringLoad(undefined);
console.log(`\n${held ? `${line('heap the load holds', held)}\n` : ''}${line('heap sampled', sampled)}` +
  `${gc ? '' : ' (no --expose-gc: "held after" still has some of the load\'s garbage)'}\n`);

// The load reads its pages as value arrays: beside the issue's baseline, the same
// rows read that way show how far the load is from its own transport.
async function meanSelect(read: () => Promise<unknown>, runs = 8): Promise<number> {
  await read();
  const start = performance.now();
  for (let i = 0; i < runs; i += 1) await read();
  return (performance.now() - start) / runs;
}
const columns = store.db.selectColumns?.bind(store.db);
if (columns) {
  const asObjects = await meanSelect(() => store.db.select('SELECT * FROM tasks'));
  const asArrays = await meanSelect(() => columns('SELECT * FROM tasks'));
  console.log(`one raw select of every task: row objects ${asObjects.toFixed(1)} ms, value arrays ${asArrays.toFixed(1)} ms (mean of 8)\n`);
}

describe(`first load of a ${SIZE.toLocaleString('en')}-task workspace`, () => {
  bench('read model load (tasks, memberships, lists, projects, tags, locks, shares)', async () => {
    const w = await workspaceOver(store, SIZE);
    if (w.readModel.get().tasks.length !== SIZE) throw new Error('the load missed tasks');
    w.runtime.commands.dispose();
    w.readModel.dispose();
  }, { iterations: 8 });

  bench('baseline: one raw SELECT of every task', async () => {
    await store.db.select('SELECT * FROM tasks');
  }, { iterations: 8 });
});
