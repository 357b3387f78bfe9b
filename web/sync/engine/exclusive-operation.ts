// One change of a syncing store at a time, with nothing of sync running
// beneath it: the machinery stops (its transport aborts first), the
// personal scope's queue drains, the body runs, and the machinery is built
// again when asked or when anything failed.
import type { SyncMachinery } from './sync-machinery';

export type ExclusiveRun = <T>(body: () => Promise<T>, options: { readonly restart: boolean }) => Promise<T>;

export function exclusiveOperations(machinery: Pick<SyncMachinery, 'engine' | 'stop' | 'restart'>): ExclusiveRun {
  let busy = false;
  return async (body, { restart }) => {
    if (busy) throw new Error('replica lifecycle busy');
    busy = true;
    try {
      const personal = machinery.engine().channels.personal;
      machinery.stop();
      // Queued behind any run of the stopped engine, so that run has ended when this settles.
      await personal.reconcileScopes();
      const result = await body();
      if (restart) machinery.restart();
      return result;
    } catch (error) {
      // A failed operation never leaves the store without sync.
      machinery.restart();
      throw error;
    } finally {
      busy = false;
    }
  };
}
