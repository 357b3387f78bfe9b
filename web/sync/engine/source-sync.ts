// Starts syncing the store a main window opened when its source has a sync
// target: token refresher, account guard, authorisation, the rebuildable
// machinery (transport, engine mounted on `app.sync`, share channels) and the
// source's replica hooks. Answers the stop, which undoes all of it.
import { z } from 'zod';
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
import { replicaAccountGuard, type ReplicaAccountGuard } from './replica-account-guard';
import type { SyncAnswer, SyncEngine } from './sync-engine';
import { addressSignInKey, waitForAddressSignIn } from './address-sign-in';
import { startShareChannels } from '../share/share-channels';
import { keepInviteCodeRevokes, revokeAppOf } from '../../sharing/revoke-invite-code';
import { createSyncMachinery } from './sync-machinery';
import { exclusiveOperations } from './exclusive-operation';
import { discardHeld, replicaOperations, type ReplicaOperationDeps } from './replica-operations';
import { deviceMerge } from './device-merge';
import { registerReplicaHooks, type ReplicaHooks } from './replica-hooks';
import type { OpenedDeviceStore, SourceSyncApp } from './source-sync-app';
import { forgetDeviceStore, rememberDeviceStore } from './device-store-memo';

export type { SourceSyncApp } from './source-sync-app';

export type SourceSyncOptions = {
  readonly container: SourceSyncApp;
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly source: { readonly kind: DataSource['kind']; readonly id: string };
  readonly target: DataSource | null;
  /** Opens the device store "nivora.db" with the device id as origin; the caller of a replica's merge or copy closes it. */
  readonly openDevice?: () => Promise<OpenedDeviceStore>;
  readonly onOnline?: (listener: () => void) => () => void;
  /** The store's pending commits, which a reset of the copy drops. */
  readonly pendingCommits?: { clear(): Promise<unknown> };
};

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
  if (main && o.source.kind === 'device') rememberDeviceStore(app, { executor: o.executor, origin: o.origin });
  const forget = () => forgetDeviceStore(app);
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
  const refresher = createTokenRefresher({
    sourceId: target.id, store: tokens, clock: platform.clock, exchange: refreshAccessToken(base, platform.fetch),
    onInvalid: () => machinery.engine().authInvalid(),
  });
  const guard = replicaAccountGuard(executor, async () => accountOfToken((await tokens.load(target.id))?.accessToken ?? null));
  const auth = sourceAuth(tokens, target.id, guard, () => refresher.refreshNow());
  // The held sign-in outlives every rebuild of the engine, so it always speaks to the mounted one.
  const engine = { signedIn: () => machinery.engine().signedIn(), pendingCount: () => machinery.engine().pendingCount() };
  const held = heldAccount({ engine, guard, tokens, id: target.id, refresher, journal: platform.journal, sourceId: o.source.id });
  const broadcast = () => void app.readModel.committed({ entities: syncedEntities }).catch(() => undefined);
  const adopt = () => void tokens.load(target.id).then((t) => guard.adopt(accountOfToken(t?.accessToken ?? null))).catch(() => undefined);
  const hooks = {
    signedIn: held.signedIn, heldReplica: held.heldReplica, accountEmail: guard.email,
    discardHeld: () => discardHeld({ ...operations, held, guard, tokens, credentialId: target.id }),
  };
  const machinery = createSyncMachinery({ app, executor, origin: o.origin, base, auth, onOnline: o.onOnline, refresher, hooks, onSynced: adopt });
  const exclusive = exclusiveOperations(machinery);
  const operations: ReplicaOperationDeps = {
    app, executor, origin: o.origin, source: o.source, machinery, exclusive, openDevice: o.openDevice, pendingCommits: o.pendingCommits, broadcast,
  };
  machinery.mount();
  // Before the share channels bind the sharing store, so that bind sends the revokes a quit left behind.
  const revokeApp = revokeAppOf(app);
  const stopRevokes = revokeApp ? keepInviteCodeRevokes(revokeApp, platform.lifecycle) : () => {};
  machinery.attachShares(startShareChannels({ app, ...machinery.shareContext(), timers: platform.clock, clock: platform.clock }));
  machinery.startRefresher();
  const unregister = registerReplicaHooks(platform.storage, o.source.id, sourceHooks(o, { base, credentialSourceId: target.id, operations }));
  const stopOnQuit = platform.lifecycle.onBeforeQuit(() => machinery.stop());
  return () => {
    machinery.dispose();
    stopOnQuit();
    stopRevokes();
    unregister();
  };
}

function sourceHooks(
  o: SourceSyncOptions,
  { base, credentialSourceId, operations }: { readonly base: string; readonly credentialSourceId: string; readonly operations: ReplicaOperationDeps },
): ReplicaHooks {
  const { openDevice } = o;
  const { executor, origin, exclusive, machinery } = operations;
  const syncNow = () => machinery.engine().syncNow();
  // Only a replica merges with the device store, and only where that store can be opened.
  const merge = openDevice && o.source.kind !== 'device'
    ? { mergeWithDevice: deviceMerge({ executor, origin, storage: o.container.platform.storage, openDevice, exclusive, syncNow }) }
    : {};
  return { ...replicaOperations(operations), origin: base, credentialSourceId, ...merge };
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
    held: (): StoredTokens | null => held,
    forget(): void {
      held = null;
    },
  };
}
