// Edits still waiting in the failed-writes journal, one per field of a record:
// the latest attempt of each counts, unreadable lines are skipped and logged.
import { saveJournalEntrySchema, type SaveJournalEntry } from '../../commands/save-journal';

export type JournalLines = { list(): Promise<unknown[]> };
type Log = (message: string, ...details: unknown[]) => void;

const editKey = (e: SaveJournalEntry): string => JSON.stringify([e.sourceId, e.entity, e.entityId, e.field]);

/** The latest entry per edit, oldest attempt first. */
export function latestEdits(lines: readonly unknown[], log: Log = console.error): SaveJournalEntry[] {
  const latest = new Map<string, SaveJournalEntry>();
  for (const line of lines) {
    const parsed = saveJournalEntrySchema.safeParse(line);
    if (!parsed.success) {
      const id = typeof line === 'object' && line !== null ? (line as { id?: unknown }).id : undefined;
      log('[journal] unreadable entry', id, parsed.error.issues.length);
      continue;
    }
    const key = editKey(parsed.data);
    const kept = latest.get(key);
    if (kept === undefined || parsed.data.attemptedAt >= kept.attemptedAt) latest.set(key, parsed.data);
  }
  return [...latest.values()].sort((a, b) => (a.attemptedAt < b.attemptedAt ? -1 : a.attemptedAt > b.attemptedAt ? 1 : 0));
}

export function localEditJournal({ storage, log }: { readonly storage: JournalLines; readonly log?: Log }) {
  const entries = async (sourceId?: string): Promise<SaveJournalEntry[]> => {
    const all = latestEdits(await storage.list(), log);
    return sourceId === undefined ? all : all.filter((e) => e.sourceId === sourceId);
  };
  return { entries, count: async (sourceId?: string): Promise<number> => (await entries(sourceId)).length };
}
