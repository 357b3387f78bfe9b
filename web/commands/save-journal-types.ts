// The save journal's entries, the platform journal it writes to, and its timers.
import { z } from 'zod';
import { isValidId } from '../core/ids';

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
