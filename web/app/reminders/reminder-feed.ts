// Feeds the reminder poll from the main window's read model: waits for it to
// load, refreshes the poll when it changes, and logs one failure per run.
import type { MainApp, Report } from '../members/main-app';
import type { ReminderTask } from './reminder-plan';
import { reminderTasksOf } from './reminder-tasks';

const RETRY_MS = 2000;

export type ReminderFeed = {
  /** The tasks to plan from, or null while the read model is still loading. */
  tasks(): readonly ReminderTask[] | null;
  report: Report;
  stop(): void;
};

export function createReminderFeed(app: () => MainApp, refresh: () => void, deps: { report: Report; isDisposed: () => boolean }): ReminderFeed {
  let retry: ReturnType<typeof setTimeout> | null = null;
  let stopModel: (() => void) | null = null;
  let reported = false;
  let roundReported = false;

  function watchModel(first: ReturnType<MainApp['readModel']['store']['getState']>): void {
    let last = first;
    stopModel = app().readModel.store.subscribe((next) => {
      if (next.raw === last.raw && next.model === last.model) return;
      last = next;
      refresh();
    });
  }

  return {
    tasks() {
      const state = app().readModel.store.getState();
      if (!state.loaded) {
        if (state.error) throw new Error('the read model could not be loaded');
        retry ??= setTimeout(() => {
          retry = null;
          refresh();
        }, RETRY_MS);
        return null;
      }
      if (!stopModel) watchModel(state);
      // One log per run of failures: a clean round lets the next failure log again.
      if (!roundReported) reported = false;
      roundReported = false;
      return reminderTasksOf(state);
    },
    report(message, error) {
      if (deps.isDisposed()) return;
      roundReported = true;
      if (reported) return;
      reported = true;
      deps.report(message, error);
    },
    stop() {
      if (retry) clearTimeout(retry);
      retry = null;
      stopModel?.();
    },
  };
}
