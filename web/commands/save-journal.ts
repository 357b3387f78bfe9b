// The save journal: typed field values written ahead of their commit into the
// host's failed-writes journal, removed once committed, retried on a back-off.
import { z } from 'zod';
import { K } from '../core/k';
import { isValidId, type IdGenerator } from '../core/ids';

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

/** Seconds before try `n` (from 0): 1, 2, 4 … capped. */
export function retryDelaySec(n: number): number {
  return Math.min(2 ** n, K.saveRetryMaxSec);
}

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
  const timers = options.timers ?? globalTimers;
  const pending = new Map<string, unknown>();
  let disposed = false;

  function cancelRetry(id: string): void {
    const handle = pending.get(id);
    if (handle === undefined) return;
    timers.clearTimeout(handle);
    pending.delete(id);
  }

  /** This source's valid entries in the journal's own order. */
  async function listed(): Promise<SaveJournalEntry[]> {
    const mine: SaveJournalEntry[] = [];
    for (const raw of await platform.list()) {
      const parsed = saveJournalEntrySchema.safeParse(raw);
      if (parsed.success && parsed.data.sourceId === sourceId) mine.push(parsed.data);
    }
    return mine;
  }

  async function entries(): Promise<SaveJournalEntry[]> {
    const mine = await listed();
    // Array sort is stable, so equal times keep the journal's order.
    return mine.sort((a, b) => (a.attemptedAt < b.attemptedAt ? -1 : a.attemptedAt > b.attemptedAt ? 1 : 0));
  }

  function schedule(id: string, attempt: () => Promise<boolean>, n: number): void {
    if (disposed) return;
    cancelRetry(id);
    const handle = timers.setTimeout(() => {
      pending.delete(id);
      const next = () => schedule(id, attempt, n + 1);
      attempt().then((ok) => {
        if (!ok) next();
      }, next);
    }, retryDelaySec(n) * 1000);
    pending.set(id, handle);
  }

  return {
    async writeAhead(write) {
      const sameField = (old: SaveJournalEntry) =>
        old.entity === write.entity && old.entityId === write.entityId && old.field === write.field;
      // A journal may show only the newest entry of a field, hiding the older one once
      // this entry is in: find it first. The append still comes before anything else fails.
      const before = await listed().catch(() => [] as SaveJournalEntry[]);
      const entry: SaveJournalEntry = {
        id: ids.next('pc'),
        sourceId,
        entity: write.entity,
        entityId: write.entityId,
        field: write.field,
        value: write.value,
        attemptedAt: clock().toISOString(),
      };
      await platform.append(entry);
      // One entry per field survives: older ones of this source are superseded.
      const older = new Map<string, SaveJournalEntry>();
      for (const old of [...before, ...(await listed())]) if (old.id !== entry.id && sameField(old)) older.set(old.id, old);
      for (const id of older.keys()) {
        cancelRetry(id);
        await platform.remove(id);
        options.onSuperseded?.(id);
      }
      return entry.id;
    },
    async committed(id) {
      cancelRetry(id);
      await platform.remove(id);
    },
    entries,
    count: async () => (await entries()).length,
    scheduleRetry: (id, attempt) => schedule(id, attempt, 0),
    cancelRetry,
    retrying: () => [...pending.keys()],
    dispose() {
      disposed = true;
      for (const id of [...pending.keys()]) cancelRetry(id);
    },
  };
}
