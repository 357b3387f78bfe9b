// The host's failed-writes journal through the "nivora-db" plugin: entries the
// save journal wrote ahead of a commit survive a crash there until a retry
// commits them. Every answer is checked; rejections pass through unchanged.
import { DomainError } from '../core/errors';
import type { Invoke } from './executor';

export type JournalEntry = Readonly<Record<string, unknown>> & { readonly id: string };

const invalid = (what: string) => new DomainError('internal', `nivora-db returned an invalid ${what}`);

const isEntry = (v: unknown): v is JournalEntry =>
  typeof v === 'object' && v !== null && !Array.isArray(v) && typeof (v as { id?: unknown }).id === 'string' && (v as { id: string }).id !== '';

export function createHostJournal(invoke: Invoke) {
  async function list(): Promise<JournalEntry[]> {
    const answer = await invoke('plugin:nivora-db|journal_read', {});
    if (!Array.isArray(answer)) throw invalid('journal');
    if (!answer.every(isEntry)) throw invalid('journal entry');
    return answer;
  }
  return {
    async append(entry: JournalEntry): Promise<void> {
      await invoke('plugin:nivora-db|journal_append', { entry });
    },
    list,
    /** Drops one entry; answers how many the journal still holds. */
    async remove(id: string): Promise<number> {
      const kept = await invoke('plugin:nivora-db|journal_compact', { removeIds: [id] });
      if (typeof kept !== 'number' || !Number.isFinite(kept)) throw invalid('journal count');
      return kept;
    },
    count: async (): Promise<number> => (await list()).length,
  };
}

export type HostJournal = ReturnType<typeof createHostJournal>;
