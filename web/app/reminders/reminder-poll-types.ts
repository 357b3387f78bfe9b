// The reminder poll's ledger, timers and dependencies, shared by its parts.
import type { ReminderLedgerEntry } from '../../core/records/records';
import type { WriteOp } from '../../store/write/ops';
import type { DueReminder, ReminderPrefs, ReminderTask } from './reminder-plan';

export type ReminderLedger = {
  all(): Promise<readonly ReminderLedgerEntry[]>;
  apply(ops: readonly WriteOp[], now: Date): Promise<void>;
};

export type Timers = {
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
