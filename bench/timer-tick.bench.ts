// One tick of the timer widget, which runs every second while a timer window
// is open: the timer card over a 10,000-task workspace read from the real
// plugin, beside looking the timed task up by id in the same model. Vitest
// prints the ratio between the two (aim: the tick stays under a millisecond).
import { afterAll, bench, describe } from 'vitest';
import { startHarness } from '../web/store/testing/harness-executor';
import { timerCardModel } from '../web/views/models/timer-display';
import { seededStore, workspaceOver } from './workspace';

const SIZE = Number(process.env.BENCH_TIMER_TASKS ?? 10_000);
const harness = startHarness();
afterAll(() => harness.stop());

const store = await seededStore(harness, SIZE);
const w = await workspaceOver(store, SIZE);
const model = w.readModel.get();
const taskId = `task_${Math.floor(SIZE / 2)}`;
const started = '2026-03-01T09:00:00.000Z';
const device = {
  timer: {
    taskId, state: 'running' as const, sessionStartedAt: started, segmentStartedAt: started, bankedS: 0, pausedAt: null,
    pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: started,
  },
  entries: Array.from({ length: 200 }, (_, i) => ({
    taskId: `task_${i * 7}`, seconds: 600, startedAt: started, endedAt: started, deletedAt: null,
  })),
};
afterAll(() => {
  w.runtime.commands.dispose();
  w.readModel.dispose();
});

let second = 0;
describe(`timer widget tick over ${SIZE} tasks`, () => {
  bench('timerCardModel', () => {
    second += 1;
    const card = timerCardModel({ model, now: new Date(Date.parse('2026-03-01T10:00:00.000Z') + second * 1000), device });
    if (card.taskId !== taskId) throw new Error('the card lost its task');
  });

  bench('baseline: the timed task looked up by id', () => {
    if (!model.tasks.some((row) => row.task.id === taskId)) throw new Error('no task');
  });
});
