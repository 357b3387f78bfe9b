// The remote of one sync lifecycle: every call refuses once the lifecycle
// stopped, before or after it, and the fetch beneath aborts on stop, so no
// push or pull of a stopped engine reaches the store.
import { NetworkError } from '../sync-errors';
import type { SyncFetch } from '../sync-request';
import type { SyncRemote } from './scope-unit';

export function stoppableFetch(fetch: SyncFetch) {
  const stop = new AbortController();
  const run: SyncFetch = (url, init) => {
    if (stop.signal.aborted) return Promise.reject(new TypeError('sync stopped'));
    const own = new AbortController();
    const abort = () => own.abort();
    stop.signal.addEventListener('abort', abort);
    init.signal?.addEventListener('abort', abort);
    if (init.signal?.aborted) own.abort();
    return fetch(url, { ...init, signal: own.signal }).finally(() => {
      stop.signal.removeEventListener('abort', abort);
      init.signal?.removeEventListener('abort', abort);
    });
  };
  return { fetch: run, stop: () => stop.abort(), stopped: () => stop.signal.aborted };
}

export function stoppableRemote(remote: SyncRemote, stopped: () => boolean): SyncRemote {
  const guard = <A extends unknown[], R>(call: (...args: A) => Promise<R>) => async (...args: A): Promise<R> => {
    if (stopped()) throw new NetworkError('fetch');
    const result = await call(...args);
    if (stopped()) throw new NetworkError('fetch');
    return result;
  };
  return {
    push: guard((changes: Parameters<SyncRemote['push']>[0]) => remote.push(changes)),
    pull: guard((since: number, limit: number) => remote.pull(since, limit)),
    deletions: guard((since: number, limit?: number) => remote.deletions(since, limit)),
    count: guard((since: number) => remote.count(since)),
  };
}
