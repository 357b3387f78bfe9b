// A share channel that refuses once its share ended or its owner went away:
// every call fails with a network error before and after it, so a late
// answer of a stale channel never reaches the store.
import type { SyncRemote } from '../run/run-context';
import { NetworkError } from '../sync-errors';

export function refusing<A extends unknown[], R>(refused: () => boolean, call: (...args: A) => Promise<R>) {
  return async (...args: A): Promise<R> => {
    if (refused()) throw new NetworkError('fetch');
    const result = await call(...args);
    if (refused()) throw new NetworkError('fetch');
    return result;
  };
}

export function refusingRemote(remote: SyncRemote, refused: () => boolean): SyncRemote {
  return {
    push: refusing(refused, (changes: Parameters<SyncRemote['push']>[0]) => remote.push(changes)),
    pull: refusing(refused, (since: number, limit: number) => remote.pull(since, limit)),
    deletions: refusing(refused, (since: number, limit?: number) => remote.deletions(since, limit)),
  };
}
