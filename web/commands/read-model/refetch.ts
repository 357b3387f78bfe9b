// The read model's one refetch queue: each fetch runs after the one before,
// reads the base and the device-local rows, and publishes what it found.
import type { LockRow } from '../../core/access/lock-sets';
import type { ShareRow } from '../../core/access/share-index';
import type { ByIdChange } from '../by-id-change';
import { parseShareRows, splitSnapshot } from './read-base';
import { publish, type ReadState } from './read-model-state';
import type { ReadModelRaw } from './workspace-model';

export type FetchAnswer = { readonly raw?: Partial<ReadModelRaw>; readonly loaded?: boolean };
type DeviceRows = { locks: readonly LockRow[]; shares: readonly ShareRow[] };

export async function readDevice(s: ReadState): Promise<DeviceRows> {
  const { repos } = s.deps;
  if (repos === null) return { locks: [], shares: [] };
  const [locks, shares] = await Promise.all([repos.locks.list(), repos.shares.list()]);
  return { locks, shares: parseShareRows(shares) };
}

export function enqueue(s: ReadState, fetcher: () => Promise<FetchAnswer>): Promise<void> {
  const { store } = s;
  s.queue = s.queue.then(async () => {
    if (s.disposed || s.deps.repos === null) return;
    store.set({ pending: true });
    try {
      const answer = await fetcher();
      if (s.disposed) return;
      const { raw: part, loaded } = answer;
      if (part === undefined && loaded === undefined) store.set({ pending: false });
      else publish(s, { ...store.getState().raw, ...part }, { pending: false, error: false, loaded: loaded ?? store.getState().loaded });
    } catch (error) {
      if (s.disposed) return;
      s.log('[readModel] a refetch failed; the window keeps its last committed data', error);
      store.set({ pending: false, error: true });
    }
  });
  return s.queue;
}

const baseRows = (s: ReadState) => splitSnapshot(s.deps.readBase.store.getState().snapshot);

function sharedBaseLoad(s: ReadState): Promise<void> {
  s.baseLoad ??= s.deps.readBase.load().finally(() => {
    s.baseLoad = null;
  });
  return s.baseLoad;
}

/** Everything: the base (loaded once, shared by concurrent callers, or read again) and the device rows. */
export const fullFetch = (s: ReadState) => async (): Promise<FetchAnswer> => {
  const { readBase } = s.deps;
  const wasLoaded = readBase.store.getState().loaded;
  const [, device] = await Promise.all([wasLoaded ? readBase.reload() : sharedBaseLoad(s), readDevice(s)]);
  return { raw: { ...baseRows(s), ...device }, loaded: true };
};

/** What a commit changed: the base refreshed for those entities, and the device rows. */
export const changeFetch = (s: ReadState, entities: readonly string[], byId?: ByIdChange) => async (): Promise<FetchAnswer> => {
  s.changeRefreshRunning = true;
  try {
    await s.deps.readBase.refresh(byId ? { entities, byId } : { entities });
    const device = await readDevice(s);
    return { raw: s.store.getState().loaded ? { ...baseRows(s), ...device } : device };
  } finally {
    s.changeRefreshRunning = false;
  }
};

/** Settles once the queue is empty, including fetches queued while it waited. */
export async function settled(s: ReadState): Promise<void> {
  let seen: Promise<void>;
  do {
    seen = s.queue;
    await seen;
  } while (seen !== s.queue);
}
