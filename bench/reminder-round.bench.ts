// One round of the main window's reminder poll, which runs every minute and
// on every change of the tasks: 10,000 tasks with due dates (half of them
// past, some with a due time and an offset) planned against the ledger read
// from the real plugin, beside reading the same task rows from the store.
// Vitest prints the ratio between the two (aim: within 3x of the read).
import { afterAll, bench, describe } from 'vitest';
import { createReminderPoll, reminderLedgerOf } from '../web/app/reminders/reminder-poll';
import { reminderTasksOf } from '../web/app/reminders/reminder-tasks';
import { startHarness } from '../web/store/testing/harness-executor';
import { seededStore, workspaceOver } from './workspace';

const SIZE = Number(process.env.BENCH_REMINDER_TASKS ?? 10_000);
const NOW = new Date('2026-03-01T10:00:00.000Z');
const harness = startHarness();
afterAll(() => harness.stop());

// Due dates over the 60 days around now; every third task has a due time and a 15-minute offset.
const dueOf = (i: number) => {
  const day = new Date(NOW.getTime() + ((i % 60) - 30) * 86_400_000).toISOString().slice(0, 10);
  return i % 3 === 0 ? { dueDate: day, dueTime: '14:00', reminderOffsetMin: 15 } : { dueDate: day };
};
const store = await seededStore(harness, SIZE, dueOf);
const w = await workspaceOver(store, SIZE);
afterAll(() => {
  w.runtime.commands.dispose();
  w.readModel.dispose();
});

let delivered = 0;
const poll = createReminderPoll({
  clock: { now: () => NOW },
  mainRole: true,
  tasks: () => reminderTasksOf(w.readModel.store.getState()),
  prefs: () => ({ dueReminders: true, allDayReminderTime: '09:00', notifPausedUntil: null }),
  ledger: reminderLedgerOf(store.repos as never), // the store's repositories have the ledger too
  deliver: () => void (delivered += 1),
  withdraw: () => undefined,
  timers: { setInterval: () => null, clearInterval: () => undefined },
});
// The first round arms or fires every reminder; the rounds measured find the ledger settled, as a minute later does.
await poll.refresh();
if (delivered < SIZE / 3) throw new Error(`only ${delivered} reminders fired`);

describe(`reminder round over ${SIZE} tasks`, () => {
  bench('a settled round: task rows, ledger read, plan', async () => {
    await poll.refresh();
  });

  bench('baseline: the same task rows read from the store', async () => {
    const rows = await store.repos.tasks.listAll();
    if (rows.length !== SIZE) throw new Error(`read ${rows.length} tasks`);
  });
});
