// The share channels of one syncing store, started and stopped as a unit:
// an abortable line to the server, the share service over it and the
// collaboration ticker on the current engine. A restart builds them anew
// (for a new engine after an exclusive operation).
import { decodeTokenUser } from '../../accounts/account-identity';
import { createRandomIds } from '../../core/ids';
import { createShareService } from '../../sharing/share-service';
import type { SqlExecutor } from '../../store/executor';
import { stoppableFetch } from '../engine/source-remote';
import type { SyncTimers } from '../sync-body';
import type { SyncAuth, SyncFetch } from '../sync-request';
import { createCollabTicker, type CollabApp, type CollabEngine } from './collab-ticker';
import { localSharing } from './local-sharing';

export type ShareChannelsApp = CollabApp & {
  readonly settings: { readonly i18n: { get(): { tt(key: string, params?: Readonly<Record<string, string>>): string } } };
};

export type ShareChannelsOptions = {
  readonly app: ShareChannelsApp;
  readonly executor: SqlExecutor;
  /** The server's base URL. */
  readonly base: string;
  readonly auth: SyncAuth;
  readonly fetch: SyncFetch;
  readonly timers: SyncTimers;
  readonly clock: { now(): Date };
  /** The engine the channels run after; read at each start. */
  readonly engine: () => CollabEngine | null;
};

export type ShareChannels = { stop(): void; restart(): void };

async function currentUserId(auth: SyncAuth): Promise<string | null> {
  const token = await auth.token().catch(() => null);
  return token === null ? null : (decodeTokenUser(token)?.userId ?? null);
}

function start(o: ShareChannelsOptions): () => void {
  const engine = o.engine();
  if (!engine) return () => {};
  const line = stoppableFetch(o.fetch);
  const now = () => o.clock.now().toISOString();
  const service = createShareService({
    origin: o.base, fetch: line.fetch, timers: o.timers, auth: o.auth, ...localSharing(o.executor, now), currentUserId: () => currentUserId(o.auth),
  });
  const dispose = createCollabTicker({
    app: o.app, executor: o.executor, engine, service, now,
    ids: createRandomIds(() => crypto.randomUUID()),
    copyName: (name) => o.app.settings.i18n.get().tt('share.endedCopyName', { name }),
  });
  return () => {
    dispose();
    line.stop();
  };
}

export function startShareChannels(o: ShareChannelsOptions): ShareChannels {
  let stop = start(o);
  return {
    stop() {
      stop();
      stop = () => {};
    },
    restart() {
      stop();
      stop = start(o);
    },
  };
}
