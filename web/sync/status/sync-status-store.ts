// The observable holder of one sync status snapshot.
import { reduceSyncStatus, unboundSyncStatus, type SyncEvent, type SyncStatus } from './sync-status';

export type SyncStatusListener = (next: SyncStatus, previous: SyncStatus) => void;

export type SyncStatusStore = {
  get(): SyncStatus;
  /** Answers whether the event changed the snapshot. */
  dispatch(event: SyncEvent): boolean;
  reset(snapshot: SyncStatus): void;
  subscribe(listener: SyncStatusListener): () => void;
};

export function createSyncStatusStore(initial: SyncStatus = unboundSyncStatus): SyncStatusStore {
  let current = initial;
  const listeners = new Set<SyncStatusListener>();
  const set = (next: SyncStatus) => {
    const previous = current;
    if (next === previous) return;
    current = next;
    for (const listener of [...listeners]) listener(next, previous);
  };
  return {
    get: () => current,
    dispatch(event) {
      const before = current;
      const next = reduceSyncStatus(before, event);
      set(next);
      return next !== before;
    },
    reset: set,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
  };
}
