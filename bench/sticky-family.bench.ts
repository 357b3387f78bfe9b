// One render of the next-task window over a 10,000-task workspace read from
// the real plugin: `stickyOrder` picks the task to work on and
// `stickyFamilyRows` lists its family, beside sorting the same tasks by id in
// the same model. Vitest prints the ratio between the two.
import { afterAll, bench, describe } from 'vitest';
import { startHarness } from '../web/store/testing/harness-executor';
import { stickyOrder } from '../web/views/sticky/sticky-order';
import { stickyFamilyRows } from '../web/views/sticky/sticky-rows';
import { seededStore, workspaceOver } from './workspace';

const SIZE = Number(process.env.BENCH_STICKY_TASKS ?? 10_000);
const harness = startHarness();
afterAll(() => harness.stop());

const store = await seededStore(harness, SIZE);
const w = await workspaceOver(store, SIZE);
const model = w.readModel.get();
const now = new Date('2026-03-01T10:00:00.000Z');
afterAll(() => {
  w.runtime.commands.dispose();
  w.readModel.dispose();
});

describe(`next-task window over ${SIZE} tasks`, () => {
  bench('stickyOrder + stickyFamilyRows', () => {
    const next = stickyOrder(model, now)[0];
    if (next === undefined) throw new Error('no next task');
    stickyFamilyRows(model, now, { kind: 'task', id: next.id });
  });

  bench('baseline: the tasks sorted by id', () => {
    const sorted = [...model.tasks].sort((a, b) => (a.task.id < b.task.id ? -1 : a.task.id > b.task.id ? 1 : 0));
    if (sorted.length < SIZE) throw new Error('tasks missing');
  });
});
