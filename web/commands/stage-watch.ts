// Keeps a failed batch staged only while its command can still be retried.
// A batch with journaled fields lives while any of its entries waits; once a
// newer write-ahead of those fields replaced them all it is superseded. A
// batch without journaled fields lives while its error toast shows. Either
// way, once it is unstaged no later start replays it over newer values.
import type { FeedbackStore } from './feedback-store';
import type { WriteOp } from './store-shapes';

type Ops = readonly WriteOp[];
type Entry = { toastId: string | null; journaled: boolean; journalIds: Set<string> };

export function createStageWatch(feedback: FeedbackStore, unstage: (ops: Ops) => void) {
  const failed = new Map<Ops, Entry>();

  function settle(ops: Ops): void {
    const entry = failed.get(ops);
    if (!entry) return;
    const alive = entry.journaled ? entry.journalIds.size > 0 : entry.toastId !== null;
    if (alive) return;
    failed.delete(ops);
    unstage(ops);
  }

  const unsubscribe = feedback.store.subscribe((state) => {
    for (const [ops, entry] of [...failed]) {
      if (entry.toastId !== null && !state.toasts.some((t) => t.id === entry.toastId)) {
        entry.toastId = null;
        settle(ops);
      }
    }
  });

  return {
    /**
     * A commit of these writes failed and stays staged for its retries. `owned` are the
     * journal entries the attempt wrote; `waiting` those of them still in the journal.
     */
    failed(ops: Ops, toastId: string | null, owned: readonly string[], waiting: readonly string[]): void {
      const entry = failed.get(ops) ?? { toastId: null, journaled: false, journalIds: new Set<string>() };
      entry.toastId = toastId ?? entry.toastId;
      entry.journaled ||= owned.length > 0;
      for (const id of waiting) entry.journalIds.add(id);
      failed.set(ops, entry);
      settle(ops);
    },
    /** The user retries these writes: the new attempt owns the batch now. */
    retaken(ops: Ops): void {
      failed.delete(ops);
    },
    /** A journal entry was replaced by a newer write-ahead, or committed. */
    journalGone(journalId: string): void {
      for (const [ops, entry] of [...failed]) if (entry.journalIds.delete(journalId)) settle(ops);
    },
    dispose(): void {
      unsubscribe();
      failed.clear();
    },
  };
}
