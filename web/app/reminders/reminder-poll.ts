// The main window's reminder poll: a round a minute (and on every relevant
// change) plans against the ledger, writes it and hands due reminders on.
import { K } from '../../core/k';
import type { ReminderLedgerEntry } from '../../core/records/records';
import type { WriteOp } from '../../store/write/ops';
import { snoozeReminderOp, type DueReminder, type ReminderPrefs, type ReminderTask } from './reminder-plan';
import { reminderRound, type HandedOut } from './reminder-round';

export type ReminderLedger = {
  all(): Promise<readonly ReminderLedgerEntry[]>;
  apply(ops: readonly WriteOp[], now: Date): Promise<void>;
};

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

type Timers = {
  setInterval(run: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
};

export type ReminderPollDeps = {
  readonly clock: { now(): Date } & Partial<Timers>;
  readonly mainRole: boolean;
  readonly tasks: () => Promise<readonly ReminderTask[] | null> | readonly ReminderTask[] | null;
  readonly prefs: () => ReminderPrefs;
  readonly ledger: ReminderLedger;
  readonly deliver: (reminder: DueReminder, options: { paused: boolean }) => void;
  readonly withdraw: (taskId: string) => void;
  readonly report?: (message: string, error?: unknown) => void;
  readonly timers?: Timers;
  /** Between rounds; a minute unless the end-to-end build is told otherwise. */
  readonly intervalMs?: number;
  /**
   * Told after a snooze is stored, so other windows (the next-task window) read
   * snoozes again. A round's own ledger writes are not told: each would have
   * every other window read its data again, and its snooze changes follow a
   * task change those windows see anyway.
   */
  readonly snoozed?: () => void;
};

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
