// The save journal: typed field values written ahead of their commit into the
// host's failed-writes journal, removed once committed, retried on a back-off.
import type { IdGenerator } from '../core/ids';
import { sortedEntries, writeEntryAhead, type JournalSource } from './save-journal-entries';
import { createRetryTimers } from './save-journal-retries';
import type { FieldWrite, JournalPort, SaveJournalEntry, Timers } from './save-journal-types';
export { saveJournalEntrySchema, type FieldWrite, type JournalPort, type SaveJournalEntry, type Timers } from './save-journal-types';

export const globalTimers: Timers = {
  setTimeout: (run, ms) => setTimeout(run, ms),
  clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export interface SaveJournal {
  writeAhead(write: FieldWrite): Promise<string>;
  committed(id: string): Promise<void>;
  entries(): Promise<SaveJournalEntry[]>;
  count(): Promise<number>;
  scheduleRetry(id: string, attempt: () => Promise<boolean>): void;
  cancelRetry(id: string): void;
  retrying(): string[];
  dispose(): void;
}

export { retryDelaySec } from './save-journal-retries';

export function createSaveJournal(options: {
  platform: JournalPort;
  clock: () => Date;
  sourceId: string;
  ids: IdGenerator;
  timers?: Timers;
  /** Told the id of every older entry a newer write-ahead of the same field replaced. */
  onSuperseded?: (id: string) => void;
}): SaveJournal {
  const { platform, clock, sourceId, ids } = options;
  const source: JournalSource = { platform, clock, sourceId, ids };
  const retries = createRetryTimers(options.timers ?? globalTimers);
  const entries = () => sortedEntries(source);
  return {
    writeAhead: (write) => writeEntryAhead(source, write, { cancel: retries.cancel, superseded: options.onSuperseded }),
    async committed(id) {
      retries.cancel(id);
      await platform.remove(id);
    },
    entries,
    count: async () => (await entries()).length,
    scheduleRetry: retries.schedule,
    cancelRetry: retries.cancel,
    retrying: retries.ids,
    dispose: retries.dispose,
  };
}
