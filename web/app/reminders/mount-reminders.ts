// The main window's reminders: the poll over the read model and the ledger,
// the visibility gate that holds them while the window is hidden, and toasts.
import type { MainApp, Report } from '../members/main-app';
import { e2eReminderPollMs } from '../build/e2e-switches';
import { createMainReminderToasts } from './main-reminder-toasts';
import { chooseReminderDelivery, createVisibilityGate, type VisibilitySource } from './reminder-delivery';
import { createReminderFeed } from './reminder-feed';
import type { DueReminder } from './reminder-plan';
import { reminderPrefsOf } from './reminder-plan';
import { createReminderPoll, reminderLedgerOf, type ReminderPoll } from './reminder-poll';
import type { ReminderToasts } from './reminder-toasts';
import { taskLabel } from './reminder-tasks';

export type MountedReminders = {
  readonly poll: ReminderPoll;
  readonly toasts: ReminderToasts;
  start(): void;
  stop(): void;
};

const RELEVANT_PREFS = new Set(['dueReminders', 'allDayReminderTime', 'notifPausedUntil']);

export function mountReminders(app: () => MainApp, deps: { visibility: VisibilitySource; report: Report; isDisposed: () => boolean }): MountedReminders {
  const a = () => app();
  let poll: ReminderPoll | null = null;
  let stopPrefs: (() => void) | null = null;
  const toasts = createMainReminderToasts(a, () => poll);
  const feed = createReminderFeed(a, () => void poll?.refresh(), deps);

  // An unknown task drops the reminder; a locked one shows without its title.
  const inApp = (reminder: DueReminder) => {
    const label = taskLabel(a().readModel.store.getState().model, reminder.taskId);
    if (label === null) return;
    const shown = label.kind === 'locked' ? { ...reminder, locked: true, title: null } : reminder;
    toasts.show(shown);
  };
  const gate = createVisibilityGate({ lifecycle: deps.visibility, show: inApp, visibleNow: deps.visibility.visible });

  const repos = a().repos;
  poll = repos
    ? createReminderPoll({
        clock: a().platform.clock,
        mainRole: true,
        intervalMs: e2eReminderPollMs(),
        tasks: feed.tasks,
        prefs: () => reminderPrefsOf(a().settings.get()),
        ledger: reminderLedgerOf(repos),
        snoozed: () => a().platform.bus.emit('data:changed', { entities: ['reminder'] }),
        deliver: chooseReminderDelivery({ capabilities: {}, web: (r) => gate.deliver(r), inApp }),
        withdraw(taskId) {
          gate.withdraw(taskId);
          toasts.withdraw(taskId);
        },
        report: feed.report,
      })
    : null;

  return {
    get poll() {
      return poll as ReminderPoll;
    },
    toasts,
    start(): void {
      stopPrefs = a().settings.prefs.subscribe((_prefs, changed) => {
        if (changed.some((key) => RELEVANT_PREFS.has(key))) void poll?.refresh();
      });
      poll?.start();
    },
    stop(): void {
      poll?.stop();
      feed.stop();
      stopPrefs?.();
      gate.dispose();
    },
  };
}
