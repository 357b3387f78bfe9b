// The desktop journal: the save journal's operations mapped onto the host
// plugin's journal commands, with every answer checked.
import { DomainError } from '../core/errors';
import type { JournalPort } from './save-journal';

export type Invoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

const invalid = (what: string) => new DomainError('internal', `nivora-db returned an invalid ${what}`);

function isEntry(value: unknown): boolean {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const id = (value as { id?: unknown }).id;
  return typeof id === 'string' && id !== '';
}

export function hostJournal(invoke: Invoke): JournalPort {
  async function list(): Promise<unknown[]> {
    const answer = await invoke('plugin:nivora-db|journal_read', {});
    if (!Array.isArray(answer)) throw invalid('journal');
    if (!answer.every(isEntry)) throw invalid('journal entry');
    return answer;
  }
  return {
    async append(entry) {
      await invoke('plugin:nivora-db|journal_append', { entry });
    },
    list,
    async remove(id) {
      const left = await invoke('plugin:nivora-db|journal_compact', { removeIds: [id] });
      if (typeof left !== 'number') throw invalid('journal count');
    },
    count: async () => (await list()).length,
  };
}
