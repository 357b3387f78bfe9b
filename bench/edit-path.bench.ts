// An edit, a completion, a move and a creation through the real command
// runner, store and database plugin (its harness), from `run()` to the read
// model reflecting the change, in a workspace of 10,000 tasks against one of
// 100. The printed table gives the time to the painted model (synchronous,
// inside `run()`) and to the model after the commit and read-back, min,
// median and p95, and the 10,000/100 ratio of the medians (aim: at most 1.5).
import { afterAll, bench, describe } from 'vitest';
import type { LockController } from '../web/commands/read-model/read-base';
import { createReadModel, type ReadModel } from '../web/commands/read-model/read-model';
import { createCommandRuntime, type CommandRuntime } from '../web/commands/runtime';
import type { Repos, WriteOp } from '../web/commands/store-shapes';
import { TASK_COMMANDS, SUBTASK_COMMANDS } from '../web/commands/families/task-family';
import { TASK_EDIT_COMMANDS } from '../web/commands/task-edit';
import { memoryJournal } from '../web/commands/testing/fixtures';
import { reposOver } from '../web/commands/testing/store-repos';
import { migratedStore } from '../web/store/testing/fixtures';
import { startHarness } from '../web/store/testing/harness-executor';

const harness = startHarness();
afterAll(() => harness.stop());

const NOW = '2026-03-01T10:00:00.000Z';
const LISTS = 20;
const RUNS = 25;
const session: LockController = { get: () => ({ hasPin: false, unlocked: false }), subscribe: () => () => undefined };

type Workspace = { runtime: CommandRuntime; readModel: ReadModel; size: number };

async function workspace(size: number): Promise<Workspace> {
  const repos = reposOver(await migratedStore(harness)) as unknown as Repos; // a superset of what commands read
  const lists: WriteOp[] = Array.from({ length: LISTS }, (_, i) => ({ kind: 'list.insert', row: { id: `list_${i}`, title: `List ${i}`, order: i } }));
  await repos.apply(lists, { now: NOW, origin: 'command' });
  for (let from = 0; from < size; from += 1000) {
    const inserts: WriteOp[] = Array.from({ length: Math.min(1000, size - from) }, (_, k) => {
      const i = from + k;
      const listId = `list_${i % LISTS}`;
      return [
        { kind: 'task.insert' as const, row: { id: `task_${i}`, listId, title: `Task ${i}`, order: i } },
        { kind: 'task.setLists' as const, taskId: `task_${i}`, listIds: [listId] },
      ];
    }).flat();
    await repos.apply(inserts, { now: NOW, origin: 'command' });
  }
  const runtime = createCommandRuntime({ repos, journal: memoryJournal().port, sourceId: 'bench', bus: { emit: () => undefined } });
  runtime.commands.register(TASK_COMMANDS);
  runtime.commands.register(SUBTASK_COMMANDS);
  runtime.commands.register(TASK_EDIT_COMMANDS);
  const readModel = createReadModel({
    repos: repos as never, // the harness store has the device repositories too
    bus: { on: () => () => undefined, emit: () => undefined },
    session,
    readBase: { store: runtime.data.readBase, load: runtime.data.load, reload: runtime.data.reload, refresh: runtime.data.refresh },
    scheduleFrame: (run) => queueMicrotask(run),
  });
  await readModel.load();
  return { runtime, readModel, size };
}

type Op = { name: string; run: (w: Workspace, n: number) => { id: string; args: unknown; shows: (w: Workspace) => boolean } };

const target = (w: Workspace) => `task_${Math.floor(w.size / 2)}`;
const titleOf = (w: Workspace, id: string) => w.readModel.get().access.rows.get(id)?.task;

const ops: Op[] = [
  { name: 'edit', run: (w, n) => {
    const id = target(w);
    return { id: 'task.edit', args: { taskId: id, field: 'title', value: `renamed ${n}` }, shows: () => titleOf(w, id)?.title === `renamed ${n}` };
  } },
  { name: 'complete', run: (w, n) => {
    const id = `task_${Math.floor(w.size / 3) + n}`;
    return { id: 'field.status', args: { taskId: id, status: 'done' }, shows: () => titleOf(w, id)?.status === 'done' };
  } },
  { name: 'move', run: (w, n) => {
    // Down and back up, so every run moves the same root one place in its list.
    const id = target(w);
    const listId = `list_${Math.floor(w.size / 2) % LISTS}`;
    const orderOf = () => w.readModel.get().taskOrderByList.get(listId)?.get(id);
    const before = orderOf();
    const direction = n % 2 === 0 ? 'down' : 'up';
    return { id: 'sub.reorder', args: { taskId: id, listId, direction }, shows: () => orderOf() !== before };
  } },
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
const lines: string[] = ['op       phase    100: min / median / p95            10,000: min / median / p95        ratio of medians'];
for (const op of ops) {
  const a = await measure(small, op, RUNS);
  const b = await measure(large, op, RUNS);
  for (const phase of ['paint', 'settled'] as const) {
    const x = stats(a[phase]);
    const y = stats(b[phase]);
    lines.push(`${op.name.padEnd(8)} ${phase.padEnd(8)} ${[x.min, x.median, x.p95].map(ms).join(' / ').padEnd(34)} ${[y.min, y.median, y.p95].map(ms).join(' / ').padEnd(34)} ${(y.median / x.median).toFixed(2)}x`);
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
