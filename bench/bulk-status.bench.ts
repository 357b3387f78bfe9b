// Bulk completion through the real command runner, store and database plugin
// (its harness) in a workspace of 10,000 tasks: one task's completion, 2,000
// picked tasks and 9,999, from `run()` to the painted read model (synchronous,
// inside `run()`) and to the model after the commit and read-back. Each size
// is undone again before the next run. Aim: linear in the tasks picked.
import { afterAll, bench, describe } from 'vitest';
import { BULK_COMMANDS } from '../web/commands/families/bulk';
import { startHarness } from '../web/store/testing/harness-executor';
import { seededStore, workspaceOver, type Workspace } from './workspace';

const harness = startHarness();
afterAll(() => harness.stop());
const SIZE = 10_000;
const RUNS = Number(process.env.BULK_RUNS ?? 5);

const ws: Workspace = await workspaceOver(await seededStore(harness, SIZE), SIZE);
ws.runtime.commands.register(BULK_COMMANDS);

const doneCount = () => ws.readModel.get().tasks.reduce((n, r) => n + (r.task.status === 'done' ? 1 : 0), 0);

async function once(n: number): Promise<{ paint: number; settled: number }> {
  const taskIds = Array.from({ length: n }, (_, i) => `task_${i}`);
  const before = doneCount();
  const start = performance.now();
  const done = ws.runtime.commands.run('bulk.status', { taskIds, status: 'done' });
  const painted = performance.now();
  const outcome = await done;
  await ws.readModel.settled();
  const settled = performance.now();
  if (!outcome.ok) throw new Error(String(outcome.error));
  if (doneCount() !== before + n) throw new Error(`bulk.status of ${n}: ${doneCount() - before} done`);
  const undone = await ws.runtime.commands.undo();
  await ws.readModel.settled();
  if (!undone.ok || doneCount() !== before) throw new Error(`undo of ${n} left ${doneCount() - before} done`);
  return { paint: painted - start, settled: settled - start };
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] as number;
const rows: string[] = [];
const medians = new Map<number, { paint: number; settled: number }>();
for (const n of [1, 2000, 9999]) {
  await once(n);
  const got = [];
  for (let r = 0; r < RUNS; r += 1) got.push(await once(n));
  const paint = got.map((g) => g.paint);
  const settled = got.map((g) => g.settled);
  medians.set(n, { paint: median(paint), settled: median(settled) });
  rows.push(`${String(n).padStart(5)} tasks  paint min ${Math.min(...paint).toFixed(1)} / median ${median(paint).toFixed(1)} ms   settled min ${Math.min(...settled).toFixed(1)} / median ${median(settled).toFixed(1)} ms`);
}
const one = medians.get(1) as { paint: number; settled: number };
for (const n of [2000, 9999]) {
  const m = medians.get(n) as { paint: number; settled: number };
  rows.push(`${String(n).padStart(5)} vs one  paint ${(m.paint / one.paint).toFixed(1)}x, settled ${(m.settled / one.settled).toFixed(1)}x, per task settled ${(m.settled / n).toFixed(3)} ms`);
}
console.log(`\nbulk.status on ${SIZE} tasks, ${RUNS} runs\n${rows.join('\n')}\n`);

describe('bulk completion of 2,000 of 10,000 tasks', () => {
  bench('run, commit and read back, then undo', async () => {
    await once(2000);
  }, { iterations: 3 });
});
