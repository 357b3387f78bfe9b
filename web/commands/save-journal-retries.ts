// Retries of journaled writes: one timer per entry, on a doubling back-off,
// cancelled when the entry is committed, superseded or the journal ends.
import { K } from '../core/k';
import type { Timers } from './save-journal-types';

/** Seconds before try `n` (from 0): 1, 2, 4 … capped. */
export function retryDelaySec(n: number): number {
  return Math.min(2 ** n, K.saveRetryMaxSec);
}

export interface RetryTimers {
  schedule(id: string, attempt: () => Promise<boolean>): void;
  cancel(id: string): void;
  ids(): string[];
  dispose(): void;
}

export function createRetryTimers(timers: Timers): RetryTimers {
  const pending = new Map<string, unknown>();
  let disposed = false;

  function cancel(id: string): void {
    const handle = pending.get(id);
    if (handle === undefined) return;
    timers.clearTimeout(handle);
    pending.delete(id);
  }

  function schedule(id: string, attempt: () => Promise<boolean>, n: number): void {
    if (disposed) return;
    cancel(id);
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
    schedule: (id, attempt) => schedule(id, attempt, 0),
    cancel,
    ids: () => [...pending.keys()],
    dispose() {
      disposed = true;
      for (const id of [...pending.keys()]) cancel(id);
    },
  };
}
