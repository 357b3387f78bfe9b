// An in-process stand-in for the Web Locks API, for tests that run outside a
// page: one queue per lock name, shared by everything given the same object.
import type { RefreshLocks } from './token-refresher';

export function memoryLocks(): RefreshLocks {
  const tails = new Map<string, Promise<unknown>>();
  return {
    request<T>(name: string, callback: () => Promise<T>): Promise<T> {
      const before = tails.get(name) ?? Promise.resolve();
      const run = before.then(callback, callback);
      tails.set(name, run.catch(() => undefined));
      return run;
    },
  };
}
