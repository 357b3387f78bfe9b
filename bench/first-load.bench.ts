// The first load of a window's read model over a 10,000-task store through
// the real plugin (its harness), against reading the same task rows with
// one raw query; Vitest prints the ratio between them (aim: at most 2x).
// Before the timed runs it prints the heap's peak during one load against
// the heap held once the load is done (aim: at most 1.2x), sampled between
// the load's awaits.
import { afterAll, bench, describe } from 'vitest';
import { startHarness } from '../web/store/testing/harness-executor';
import { seededStore, workspaceOver } from './workspace';

const harness = startHarness();
afterAll(() => harness.stop());

const store = await seededStore(harness, 10_000);

async function heapDuringLoad(): Promise<{ peak: number; after: number }> {
  const heap = () => process.memoryUsage().heapUsed;
  let peak = heap();
  const sampler = setInterval(() => {
    peak = Math.max(peak, heap());
  }, 1);
  const w = await workspaceOver(store, 10_000);
  clearInterval(sampler);
  peak = Math.max(peak, heap());
  // What the window keeps: the model and its snapshot, after the garbage of the load is gone.
  await new Promise((resolve) => setTimeout(resolve, 50));
  (globalThis as { gc?: () => void }).gc?.();
  const after = heap();
  w.runtime.commands.dispose();
  w.readModel.dispose();
  return { peak, after };
}

const mib = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(0)} MiB`;
const memory = await heapDuringLoad();
console.log(`\nfirst load, heap: peak ${mib(memory.peak)}, held after ${mib(memory.after)}, ratio ${(memory.peak / memory.after).toFixed(2)}x` +
  `${(globalThis as { gc?: unknown }).gc ? '' : ' (no --expose-gc: "held after" still has some of the load\'s garbage)'}\n`);

describe('first load of a 10,000-task workspace', () => {
  bench('read model load (tasks, memberships, lists, projects, tags, locks, shares)', async () => {
    const w = await workspaceOver(store, 10_000);
    if (w.readModel.get().tasks.length !== 10_000) throw new Error('the load missed tasks');
    w.runtime.commands.dispose();
    w.readModel.dispose();
  }, { iterations: 8 });

  bench('baseline: one raw SELECT of every task', async () => {
    await store.db.select('SELECT * FROM tasks');
  }, { iterations: 8 });
});
