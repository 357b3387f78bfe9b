// The save journal: typed field values written ahead of their commit into the
// host's failed-writes journal, removed once committed, retried on a back-off.
import { z } from 'zod';
import { isValidId, type IdGenerator } from '../core/ids';
import { sortedEntries, writeEntryAhead, type JournalSource } from './save-journal-entries';
import { createRetryTimers } from './save-journal-retries';

export const saveJournalEntrySchema = z.object({
  id: z.string().refine(isValidId),
  sourceId: z.string().min(1),
  entity: z.string().min(1),
  entityId: z.string().refine(isValidId),
  field: z.string().min(1),
  value: z.unknown(),
  attemptedAt: z.string().datetime({ offset: true }),
});
export type SaveJournalEntry = z.infer<typeof saveJournalEntrySchema>;

/** The platform's journal: the host's "failed-writes.jsonl" on the desktop. */
export interface JournalPort {
  append(entry: SaveJournalEntry): Promise<void>;
  list(): Promise<unknown[]>;
  remove(id: string): Promise<void>;
  count(): Promise<number>;
}

export interface FieldWrite {
  readonly entity: string;
  readonly entityId: string;
  readonly field: string;
  readonly value: unknown;
}

export interface Timers {
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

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
