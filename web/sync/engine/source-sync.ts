// Starts syncing the store a main window opened when its source has a sync
// target: token refresher, account guard, authorisation, transport and the
// engine mounted on `app.sync`. Answers the stop, which undoes all of it.
import { z } from 'zod';
import type { AppSync } from '../../app/members/app-sync';
import type { Platform } from '../../app/bridge/platform';
import type { DataSource } from '../../app/boot/startup-source';
import { refreshAccessToken } from '../../accounts/account-http';
import { onlineServiceUrl } from '../../accounts/online-service';
import { createTokenRefresher } from '../../accounts/token-refresher';
import { createTokenStore, type StoredTokens, type TokenStore } from '../../accounts/token-store';
import type { HeldReplica } from '../status/held-replica';
import { entityRegistry } from '../../core/records/entity-registry';
import type { SqlExecutor } from '../../store/executor';
import { accountOfToken } from '../store/account-meta';
import { AuthError } from '../sync-errors';
import type { SyncAuth } from '../sync-request';
import { createSyncTransport } from '../sync-transport';
import { replicaAccountGuard, type ReplicaAccountGuard } from './replica-account-guard';
import { createSyncEngine, type SyncAnswer, type SyncEngine } from './sync-engine';
import { stoppableFetch, stoppableRemote } from './source-remote';
import { syncServiceOf } from './window-sync';
import { addressSignInKey, waitForAddressSignIn } from './address-sign-in';
import { startShareChannels, type ShareChannelsApp } from '../share/share-channels';

export type SourceSyncApp = ShareChannelsApp & {
  readonly platform: Pick<Platform, 'storage' | 'secrets' | 'clock' | 'fetch' | 'journal' | 'lifecycle'>;
  readonly role: string;
  readonly sync?: AppSync;
  readonly ui: { get(): { readonly overlay: unknown }; patch(partial: { overlay: Readonly<Record<string, unknown>> }): void; readonly store: { subscribe(listener: () => void): () => void } };
  readonly readModel: { committed(scope: { readonly entities: readonly string[] }): Promise<unknown> };
  readonly feedback: { error(input: { readonly key: string }): unknown };
};

export type SourceSyncOptions = {
  readonly container: SourceSyncApp;
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly source: { readonly kind: DataSource['kind']; readonly id: string };
  readonly target: DataSource | null;
  readonly onOnline?: (listener: () => void) => () => void;
};

const deviceStores = new WeakMap<object, { readonly executor: SqlExecutor; readonly origin: string }>();

/** The device store the main window opened, for binding it to a server later. */
export const rememberedDeviceStore = (app: object) => deviceStores.get(app) ?? null;

const syncedEntities = entityRegistry.map((entry) => entry.entity);

export function syncBaseUrl(target: DataSource): string {
  const url = target.url ?? (target.kind === 'online' ? onlineServiceUrl() : null) ?? '';
  if (url === '') throw new Error('sync source address unavailable');
  return url.replace(/\/+$/, '');
}

/** Refuses to save tokens for an address that moved since this lifecycle began. */
function guardedTokenStore(tokens: TokenStore, addressMoved: () => boolean): TokenStore {
  return {
    ...tokens,
    save: (id, answer) => (addressMoved() ? Promise.reject(new Error('address sign-in required')) : tokens.save(id, answer)),
  };
}

function sourceAuth(tokens: TokenStore, id: string, guard: ReplicaAccountGuard, refresh: () => Promise<string>): SyncAuth {
  return {
    async token() {
      const stored = await tokens.load(id);
      if (!stored) return tokens.apiKey(id);
      await guard.ready;
      if (!guard.allows(accountOfToken(stored.accessToken))) throw new AuthError('account_mismatch');
      return stored.accessToken;
    },
    refresh,
  };
}

export function startSourceSync(o: SourceSyncOptions): () => void {
  const { container: app, target } = o;
  const main = app.role === 'main';
  if (main && o.source.kind === 'device') deviceStores.set(app, { executor: o.executor, origin: o.origin });
  const forget = () => void deviceStores.delete(app);
  if (!target || !main) return forget;
  const base = syncBaseUrl(target);
  const { platform } = app;
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const signIn = waitForAddressSignIn({ app, target, tokens });
  if (signIn) {
    return () => {
      signIn();
      forget();
    };
  }
  const running = runSourceSync(o, base, tokens);
  return () => {
    running();
    forget();
  };
}

function runSourceSync(o: SourceSyncOptions, base: string, plainTokens: TokenStore): () => void {
  const { container: app, executor } = o;
  const target = o.target as DataSource; // checked by the caller
  const { platform } = app;
  const tokens = guardedTokenStore(plainTokens, () => addressMoved(platform, target, base));
  let engine: SyncEngine | null = null;
  const refresher = createTokenRefresher({
    sourceId: target.id, store: tokens, clock: platform.clock, exchange: refreshAccessToken(base, platform.fetch),
    onInvalid: () => engine?.authInvalid(),
  });
  const guard = replicaAccountGuard(executor, async () => accountOfToken((await tokens.load(target.id))?.accessToken ?? null));
  const auth = sourceAuth(tokens, target.id, guard, () => refresher.refreshNow());
  const line = stoppableFetch((url, init) => platform.fetch(url, init));
  const transport = createSyncTransport(base, { fetch: line.fetch, timers: platform.clock, auth });
  engine = createSyncEngine({
    executor, origin: o.origin, remote: stoppableRemote(transport, line.stopped), clock: platform.clock, onOnline: o.onOnline,
    broadcast: () => void app.readModel.committed({ entities: syncedEntities }).catch(() => undefined),
    onReadOnly: (notice) => void app.feedback.error({ key: notice.messageKey }),
  });
  const mounted = engine;
  const service = syncServiceOf(app.sync);
  const held = heldAccount({ engine: mounted, guard, tokens, id: target.id, refresher, journal: platform.journal, sourceId: o.source.id });
  const unmount = service?.mount(mounted, { signedIn: held.signedIn, heldReplica: held.heldReplica, accountEmail: guard.email }) ?? (() => {});
  let adoptedAt: number | null = null;
  const stopWatch = mounted.status.subscribe((next) => {
    if (next.lastSyncedAt === null || next.lastSyncedAt === adoptedAt) return;
    adoptedAt = next.lastSyncedAt;
    void tokens.load(target.id).then((t) => guard.adopt(accountOfToken(t?.accessToken ?? null))).catch(() => undefined);
  });
  const shares = startShareChannels({ app, executor, base, auth, fetch: platform.fetch, timers: platform.clock, clock: platform.clock, engine: () => mounted });
  refresher.start().catch(() => mounted.authInvalid());
  return () => {
    line.stop();
    shares.stop();
    stopWatch();
    refresher.stop();
    unmount();
  };
}

function addressMoved(platform: SourceSyncApp['platform'], target: DataSource, base: string): boolean {
  if (platform.storage.read(addressSignInKey(target.id), z.boolean(), false)) return true;
  const listed = platform.storage.read<unknown[]>('nivora.pref.dataSources', z.array(z.unknown()), []);
  const entry = listed.find((e): e is { id: string; url: string } => typeof e === 'object' && e !== null && (e as { id?: unknown }).id === target.id);
  return entry !== undefined && typeof entry.url === 'string' && originOf(entry.url) !== originOf(base);
}

const originOf = (url: string): string | null => {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
};

type HeldDeps = {
  readonly engine: Pick<SyncEngine, 'signedIn' | 'pendingCount'>;
  readonly guard: ReplicaAccountGuard;
  readonly tokens: TokenStore;
  readonly id: string;
  readonly refresher: { start(): Promise<boolean> };
  readonly journal: { list(): Promise<readonly Readonly<Record<string, unknown>>[]> };
  readonly sourceId: string;
};

// A sign-in of another account than the replica's: its tokens are held in
// memory only, so that this replica's changes never reach that account.
export function heldAccount({ engine, guard, tokens, id, refresher, journal, sourceId }: HeldDeps) {
  let held: StoredTokens | null = null;
  return {
    async signedIn(): Promise<SyncAnswer> {
      held = null;
      await guard.ready;
      const stored = await tokens.load(id);
      const account = accountOfToken(stored?.accessToken ?? null);
      if (guard.allows(account)) {
        // Recorded now, not after the first sync: a restart before that sync
        // would otherwise find history without an owner and hold the replica.
        await guard.adopt(account).catch(() => undefined);
        await refresher.start().catch(() => false);
        return engine.signedIn();
      }
      held = stored;
      await tokens.clear(id);
      return { ok: false, cause: 'auth' };
    },
    async heldReplica(): Promise<HeldReplica | null> {
      if (!held) return null;
      const [outbox, entries] = await Promise.all([engine.pendingCount(), journal.list()]);
      return { email: guard.email(), pending: outbox + entries.filter((e) => e.sourceId === sourceId).length };
    },
  };
}
