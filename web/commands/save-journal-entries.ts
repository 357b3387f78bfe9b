// Reading this source's journal entries, and writing one ahead so that only
// the newest entry of each field survives.
import type { IdGenerator } from '../core/ids';
import { saveJournalEntrySchema, type FieldWrite, type JournalPort, type SaveJournalEntry } from './save-journal-types';

export interface JournalSource {
  readonly platform: JournalPort;
  readonly clock: () => Date;
  readonly sourceId: string;
  readonly ids: IdGenerator;
}

/** This source's valid entries in the journal's own order. */
export async function listedEntries(source: JournalSource): Promise<SaveJournalEntry[]> {
  const mine: SaveJournalEntry[] = [];
  for (const raw of await source.platform.list()) {
    const parsed = saveJournalEntrySchema.safeParse(raw);
    if (parsed.success && parsed.data.sourceId === source.sourceId) mine.push(parsed.data);
  }
  return mine;
}

/** This source's entries, oldest attempt first. */
export async function sortedEntries(source: JournalSource): Promise<SaveJournalEntry[]> {
  const mine = await listedEntries(source);
  // Array sort is stable, so equal times keep the journal's order.
  return mine.sort((a, b) => (a.attemptedAt < b.attemptedAt ? -1 : a.attemptedAt > b.attemptedAt ? 1 : 0));
}

/** Appends the write and removes older entries of its field: their retry cancelled first, then told. */
export async function writeEntryAhead(
  source: JournalSource,
  write: FieldWrite,
  older: { cancel: (id: string) => void; superseded?: ((id: string) => void) | undefined },
): Promise<string> {
  const sameField = (old: SaveJournalEntry) =>
    old.entity === write.entity && old.entityId === write.entityId && old.field === write.field;
  // A journal may show only the newest entry of a field, hiding the older one once
  // this entry is in: find it first. The append still comes before anything else fails.
  const before = await listedEntries(source).catch(() => [] as SaveJournalEntry[]);
  const entry: SaveJournalEntry = {
    id: source.ids.next('pc'),
    sourceId: source.sourceId,
    entity: write.entity,
    entityId: write.entityId,
    field: write.field,
    value: write.value,
    attemptedAt: source.clock().toISOString(),
  };
  await source.platform.append(entry);
  // One entry per field survives: older ones of this source are superseded.
  const replaced = new Map<string, SaveJournalEntry>();
  for (const old of [...before, ...(await listedEntries(source))]) if (old.id !== entry.id && sameField(old)) replaced.set(old.id, old);
  for (const id of replaced.keys()) {
    older.cancel(id);
    await source.platform.remove(id);
    older.superseded?.(id);
  }
  return entry.id;
}
