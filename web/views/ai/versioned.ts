// A per-window holder that tells its readers when it changed: one version
// counter, raised on every change, and the listeners it calls.
import { useCallback, useSyncExternalStore } from 'react';

export type Versioned = { version: number; readonly listeners: Set<() => void> };

export function bumpVersion(holder: Versioned): void {
  holder.version += 1;
  // A listener that unsubscribes while called does not disturb the others.
  for (const listener of [...holder.listeners]) listener();
}

/** Re-renders the caller whenever the holder's version changes. */
export function useVersion(holder: Versioned): number {
  const subscribe = useCallback((listener: () => void) => {
    holder.listeners.add(listener);
    return () => void holder.listeners.delete(listener);
  }, [holder]);
  return useSyncExternalStore(subscribe, () => holder.version);
}
