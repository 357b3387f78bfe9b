// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// An edit, a completion, a move and a creation through the real command
// runner, store and database plugin (its harness), from `run()` to the read
// model reflecting the change, in a workspace of 10,000 tasks against one of
// 100. The printed table gives the time to the painted model (synchronous,
// inside `run()`) and to the model after the commit and read-back, min,
// median and p95, and the 10,000/100 ratio of the medians (aim: at most 1.5).
// "move" reorders a root of a list that grows with the store (500 roots at
// 10,000 tasks, 5 at 100), and a reorder writes the whole list's order;
// "move small" reorders one of a list of 5 roots kept beside the others at
// both sizes, which is the cost the store's size adds. Set EDIT_PATH_OPS
// (e.g. "edit,move") to time only some of them.
import { afterAll, bench, describe } from 'vitest';
import { startHarness } from '../web/store/testing/harness-executor';
import { addSmallList, LISTS, seededStore, SMALL_LIST, workspaceOver, type Workspace } from './workspace';

const harness = startHarness();
afterAll(() => harness.stop());
const RUNS = 25;
const workspace = async (size: number) => {
  const store = await seededStore(harness, size);
  await addSmallList(store);
  return workspaceOver(store, size);
};

type Op = { name: string; run: (w: Workspace, n: number) => { id: string; args: unknown; shows: (w: Workspace) => boolean } };

const completed = new Map<Workspace, number>();
const target = (w: Workspace) => `task_${Math.floor(w.size / 2)}`;
const titleOf = (w: Workspace, id: string) => w.readModel.get().access.rows.get(id)?.task;

// Down and back up, so every run moves the same root one place in its list.
function reorder(w: Workspace, id: string, listId: string, n: number) {
  const orderOf = () => w.readModel.get().taskOrderByList.get(listId)?.get(id);
  const before = orderOf();
  const direction = n % 2 === 0 ? 'down' : 'up';
  return { id: 'sub.reorder', args: { taskId: id, listId, direction }, shows: () => orderOf() !== before };
}

const ops: Op[] = [
  { name: 'edit', run: (w, n) => {
    const id = target(w);
    return { id: 'task.edit', args: { taskId: id, field: 'title', value: `renamed ${n}` }, shows: () => titleOf(w, id)?.title === `renamed ${n}` };
  } },
  { name: 'complete', run: (w) => {
    // A task not completed before, on every run.
    const done = (completed.get(w) ?? 0) + 1;
    completed.set(w, done);
    const id = `task_${Math.floor(w.size / 3) + done}`;
    return { id: 'field.status', args: { taskId: id, status: 'done' }, shows: () => titleOf(w, id)?.status === 'done' };
  } },
  { name: 'move', run: (w, n) => reorder(w, target(w), `list_${Math.floor(w.size / 2) % LISTS}`, n) },
  { name: 'move small', run: (w, n) => reorder(w, 'small_2', SMALL_LIST, n) },
  { name: 'create', run: (w, n) => {
    const title = `new task ${n}`;
    const parse = { title, tokens: [], dueDate: null, dueTime: null, importance: 0, urgency: 0, repeated: { importance: 0, urgency: 0 }, tags: [] };
    return { id: 'createTaskFromQuickAdd', args: { parse, pickedListId: 'list_1' }, shows: () => w.readModel.get().tasks.at(-1)?.task.title === title || w.readModel.get().tasks.some((r) => r.task.title === title) };
  } },
];

type Timing = { paint: number[]; settled: number[] };

async function measure(w: Workspace, op: Op, runs: number): Promise<Timing> {
  const out: Timing = { paint: [], settled: [] };
  for (let n = 0; n < runs; n += 1) {
    const { id, args, shows } = op.run(w, n);
    const start = performance.now();
    const done = w.runtime.commands.run(id, args);
    const painted = performance.now();
    if (!shows(w)) throw new Error(`${op.name}: the model does not show the change at paint time: ${JSON.stringify(await done)}`);
    const outcome = await done;
    await w.readModel.settled();
    const settled = performance.now();
    if (!outcome.ok) throw new Error(`${op.name}: ${String(outcome.error)}`);
    out.paint.push(painted - start);
    out.settled.push(settled - start);
  }
  return out;
}

const stats = (values: number[]) => {
  const s = [...values].sort((a, b) => a - b);
  return { min: s[0], median: s[Math.floor(s.length / 2)], p95: s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] };
};
const ms = (v: number) => `${v.toFixed(3)} ms`;

const small = await workspace(100);
const large = await workspace(10_000);

// Warm both, then the measured runs; the table is printed once.
for (const op of ops) {
  await measure(small, op, 3);
  await measure(large, op, 3);
}
const only = process.env.EDIT_PATH_OPS?.split(',');
const chosen = only ? ops.filter((op) => only.includes(op.name)) : ops;
const lines: string[] = ['op         phase    100: min / median / p95            10,000: min / median / p95        ratio of medians'];
for (const op of chosen) {
  const a = await measure(small, op, RUNS);
  const b = await measure(large, op, RUNS);
  for (const phase of ['paint', 'settled'] as const) {
    const x = stats(a[phase]);
    const y = stats(b[phase]);
    lines.push(`${op.name.padEnd(10)} ${phase.padEnd(8)} ${[x.min, x.median, x.p95].map(ms).join(' / ').padEnd(34)} ${[y.min, y.median, y.p95].map(ms).join(' / ').padEnd(34)} ${(y.median / x.median).toFixed(2)}x`);
  }
}
console.log(`\nedit path, run() to the read model (one 60 Hz frame is 16.7 ms)\n${lines.join('\n')}\n`);

describe('an edit from run() to the committed read model', () => {
  let n = 1000;
  bench('at 100 tasks', async () => {
    const { id, args } = ops[0].run(small, (n += 1));
    await small.runtime.commands.run(id, args);
    await small.readModel.settled();
  }, { iterations: 20 });
  bench('at 10,000 tasks', async () => {
    const { id, args } = ops[0].run(large, (n += 1));
    await large.runtime.commands.run(id, args);
    await large.readModel.settled();
  }, { iterations: 20 });
});
