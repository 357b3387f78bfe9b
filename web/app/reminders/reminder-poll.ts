// The main window's reminder poll: a round a minute (and on every relevant
// change) plans against the ledger, writes it and hands due reminders on.
import { K } from '../../core/k';
import type { ReminderLedgerEntry } from '../../core/records/records';
import type { WriteOp } from '../../store/write/ops';
import { snoozeReminderOp, type DueReminder } from './reminder-plan';
import type { ReminderLedger, ReminderPollDeps, Timers } from './reminder-poll-types';
import { reminderRound, type HandedOut } from './reminder-round';

type LedgerRepos = {
  readonly reminders: { all(): Promise<ReminderLedgerEntry[]> };
  apply(ops: readonly WriteOp[], context: { now: string; origin: 'command'; system: true }): Promise<unknown>;
};

export function reminderLedgerOf(repos: LedgerRepos): ReminderLedger {
  return {
    all: () => repos.reminders.all(),
    apply: async (ops, now) => void (await repos.apply(ops, { now: now.toISOString(), origin: 'command', system: true })),
  };
}

export type { ReminderLedger, ReminderPollDeps } from './reminder-poll-types';

export type ReminderPoll = {
  readonly running: boolean;
  start(): boolean;
  stop(): void;
  refresh(): Promise<void>;
  snooze(reminder: DueReminder, options?: { propagateError?: boolean }): Promise<void>;
  idle(): Promise<void>;
};

const globalTimers: Timers = {
  setInterval: (run, ms) => globalThis.setInterval(run, ms),
  clearInterval: (handle) => globalThis.clearInterval(handle as ReturnType<typeof setInterval>),
};

export function createReminderPoll(deps: ReminderPollDeps): ReminderPoll {
  const report = deps.report ?? ((message, error) => console.error(message, error ?? ''));
  const timers = deps.timers ?? globalTimers;
  const handedOut: HandedOut = new Map();
  let generation = 0;
  let chain: Promise<void> = Promise.resolve();
  let queued: Promise<void> | null = null;
  let interval: unknown = null;

  function refresh(): Promise<void> {
    if (queued) return queued;
    const at = generation;
    const job = chain.then(async () => {
      queued = null;
      if (at !== generation) return;
      try {
        await reminderRound(deps, handedOut, () => at === generation);
      } catch (error) {
        if (at === generation) report('reminders: the reminder poll failed', error);
      }
    });
    queued = job;
    chain = job;
    return job;
  }

  return {
    get running() {
      return interval !== null;
    },
    start(): boolean {
      if (!deps.mainRole) return false;
      if (interval === null) {
        interval = timers.setInterval(() => void refresh(), deps.intervalMs ?? K.reminderPollSec * 1000);
        void refresh();
      }
      return true;
    },
    stop(): void {
      generation++;
      queued = null;
      if (interval !== null) timers.clearInterval(interval);
      interval = null;
    },
    refresh,
    async snooze(reminder, options = {}): Promise<void> {
      const at = generation;
      await chain;
      if (at !== generation) return;
      try {
        await deps.ledger.apply([snoozeReminderOp(reminder, deps.clock.now())], deps.clock.now());
        deps.snoozed?.();
      } catch (error) {
        if (options.propagateError) throw error;
        report('reminders: the snooze could not be saved', error);
      }
    },
    idle: () => chain,
  };
}
