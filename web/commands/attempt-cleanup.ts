// Lets go of what a failed command attempt left behind: the typed text kept on
// screen and its journal entries, once no retry may commit them any more.
import type { Log } from './model/model-state';
import type { TypedEntry } from './definitions';
import type { SaveJournal } from './save-journal';

interface Deps {
  model: { committedTyped(seq: number, typed: readonly TypedEntry[]): void; nextSeq(): number; recompute(): void };
  journal: SaveJournal;
  journalGone: (journalId: string) => void;
  log: Log;
}

export function createAttemptCleanup({ model, journal, journalGone, log }: Deps) {
  return {
    /** Takes kept text off the screen; a newer sequence than any kept entry covers them all. */
    dropKept(typed: readonly TypedEntry[]): void {
      if (typed.length === 0) return;
      model.committedTyped(model.nextSeq(), typed);
      model.recompute();
    },
    /** Removes journal entries that are committed or can never commit. */
    async release(journalIds: readonly string[]): Promise<void> {
      for (const jid of journalIds) {
        try {
          await journal.committed(jid);
          journalGone(jid);
        } catch (error) {
          log('[commands] journal entry not removed after its commit', error);
        }
      }
    },
    /** The ids still in the journal, or null when it cannot be read. */
    async listed(): Promise<Set<string> | null> {
      try {
        return new Set((await journal.entries()).map((e) => e.id));
      } catch {
        return null;
      }
    },
  };
}
