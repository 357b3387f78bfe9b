// The main window's reminders: the poll over the read model and the ledger,
// the visibility gate that holds them while the window is hidden, and toasts.
import { VIEW_COMMANDS, viewCommandIds } from '../../commands/families/view-commands';
import { ensureFamily } from '../../commands/runtime-of';
import type { MainApp, Report } from '../members/main-app';
import { e2eReminderPollMs } from '../build/e2e-switches';
import { chooseReminderDelivery, createVisibilityGate, type VisibilitySource } from './reminder-delivery';
import type { DueReminder, ReminderTask } from './reminder-plan';
import { reminderPrefsOf } from './reminder-plan';
import { createReminderPoll, reminderLedgerOf, type ReminderPoll } from './reminder-poll';
import { createReminderToasts, type ReminderToasts } from './reminder-toasts';
import { reminderTasksOf, taskLabel } from './reminder-tasks';

export type MountedReminders = {
  readonly poll: ReminderPoll;
  readonly toasts: ReminderToasts;
  start(): void;
  stop(): void;
};

const RETRY_MS = 2000;

export function mountReminders(app: () => MainApp, deps: { visibility: VisibilitySource; report: Report; isDisposed: () => boolean }): MountedReminders {
  const a = () => app();
  let poll: ReminderPoll | null = null;
  let retry: ReturnType<typeof setTimeout> | null = null;
  let stopModel: (() => void) | null = null;
  let stopPrefs: (() => void) | null = null;
  let reported = false;
  let roundReported = false;

  const toasts = createReminderToasts({
    feedback: { toast: (input) => a().feedback.toast(input), dismiss: (id) => a().feedback.dismiss(id) },
    async markDone(taskId) {
      const task = a().readModel.store.getState().raw.tasks.find((t) => t.id === taskId);
      if (!task || task.status === 'done') return;
      ensureFamily(a().commands, VIEW_COMMANDS);
      await a().commands.run(viewCommandIds.toggleDone, { taskId });
    },
    open: (taskId) => a().router.openPath(`/tasks/${taskId}`),
    async snooze(reminder) {
      try {
        await poll?.snooze(reminder, { propagateError: true });
      } catch (error) {
        console.warn('[reminders] the snooze could not be saved', error);
        a().feedback.error({ key: 'admin.err.generic', group: 'reminders:snooze' });
      }
    },
  });

  // An unknown task drops the reminder; a locked one shows without its title.
  const inApp = (reminder: DueReminder) => {
    const label = taskLabel(a().readModel.store.getState().model, reminder.taskId);
    if (label === null) return;
    const shown = label.kind === 'locked' ? { ...reminder, locked: true, title: null } : reminder;
    toasts.show(shown);
  };
  const gate = createVisibilityGate({ lifecycle: deps.visibility, show: inApp, visibleNow: deps.visibility.visible });

  function tasks(): readonly ReminderTask[] | null {
    const state = a().readModel.store.getState();
    if (!state.loaded) {
      if (state.error) throw new Error('the read model could not be loaded');
      retry ??= setTimeout(() => {
        retry = null;
        void poll?.refresh();
      }, RETRY_MS);
      return null;
    }
    if (!stopModel) {
      let last = state;
      stopModel = a().readModel.store.subscribe((next) => {
        if (next.raw === last.raw && next.model === last.model) return;
        last = next;
        void poll?.refresh();
      });
    }
    // One log per run of failures: a clean round lets the next failure log again.
    if (!roundReported) reported = false;
    roundReported = false;
    return reminderTasksOf(state);
  }

  const repos = a().repos;
  poll = repos
    ? createReminderPoll({
        clock: a().platform.clock,
        mainRole: true,
        intervalMs: e2eReminderPollMs(),
        tasks,
        prefs: () => reminderPrefsOf(a().settings.get()),
        ledger: reminderLedgerOf(repos),
        snoozed: () => a().platform.bus.emit('data:changed', { entities: ['reminder'] }),
        deliver: chooseReminderDelivery({ capabilities: {}, web: (r) => gate.deliver(r), inApp }),
        withdraw(taskId) {
          gate.withdraw(taskId);
          toasts.withdraw(taskId);
        },
        report(message, error) {
          if (deps.isDisposed()) return;
          roundReported = true;
          if (reported) return;
          reported = true;
          deps.report(message, error);
        },
      })
    : null;

  const relevant = new Set(['dueReminders', 'allDayReminderTime', 'notifPausedUntil']);
  return {
    get poll() {
      return poll as ReminderPoll;
    },
    toasts,
    start(): void {
      stopPrefs = a().settings.prefs.subscribe((_prefs, changed) => {
        if (changed.some((key) => relevant.has(key))) void poll?.refresh();
      });
      poll?.start();
    },
    stop(): void {
      poll?.stop();
      if (retry) clearTimeout(retry);
      retry = null;
      stopModel?.();
      stopPrefs?.();
      gate.dispose();
    },
  };
}
