// The operations the source flows run on a syncing store: stop, keep the
// data on this device, remove the copy, reset, and the held account's
// discard. Each changes the store only inside an exclusive operation.
import { z } from 'zod';
import type { StoredTokens, TokenStore } from '../../accounts/token-store';
import type { DeviceStorage } from '../../store/device-storage';
import type { SqlExecutor } from '../../store/executor';
import { accountOfToken } from '../store/account-meta';
import { mergeSnapshots } from '../store/merge-snapshots';
import { createStoreBridge } from '../store/store-bridge';
import type { ExclusiveRun } from './exclusive-operation';
import type { ReplicaAccountGuard } from './replica-account-guard';
import type { ReplicaHooks } from './replica-hooks';
import type { SyncAnswer } from './sync-engine';
import type { SyncMachinery } from './sync-machinery';
import type { OpenedDeviceStore, SourceSyncApp } from './source-sync-app';

export const SYNC_TARGET_KEY = 'nivora.pref.localSyncTargetId';

export type ReplicaOperationDeps = {
  readonly app: SourceSyncApp;
  readonly executor: SqlExecutor;
  readonly origin: string;
  readonly source: { readonly kind: string; readonly id: string };
  readonly machinery: Pick<SyncMachinery, 'engine'>;
  readonly exclusive: ExclusiveRun;
  readonly openDevice?: () => Promise<OpenedDeviceStore>;
  readonly pendingCommits?: { clear(): Promise<unknown> };
  /** Tells the read model that synced rows changed outside the command layer. */
  readonly broadcast: () => void;
};

type Journal = SourceSyncApp['platform']['journal'];

export const deviceStoreBound = (storage: Pick<DeviceStorage, 'read'>): boolean =>
  storage.read<string | null>(SYNC_TARGET_KEY, z.string().min(1).nullable(), null) !== null;

async function sourceEntryIds(journal: Journal, sourceId: string): Promise<string[]> {
  return (await journal.list()).filter((entry) => entry.sourceId === sourceId).map((entry) => entry.id);
}

async function removeEntries(journal: Journal, ids: readonly string[]): Promise<void> {
  for (const id of ids) await journal.remove(id);
}

/** The open store's device copy made into a fresh one: the personal scope reset, pending commits and failed writes dropped. */
async function resetCopy(d: ReplicaOperationDeps): Promise<void> {
  const { journal } = d.app.platform;
  const entries = await sourceEntryIds(journal, d.source.id);
  await d.machinery.engine().channels.personal.resetLocal();
  d.broadcast();
  const pending = d.pendingCommits;
  if (!pending) throw new Error('replica repositories unavailable');
  await pending.clear();
  await removeEntries(journal, entries);
}

/** Opens the device store, runs the work on it and closes it whatever happened. */
export async function withDeviceStore<T>(open: () => Promise<OpenedDeviceStore>, work: (device: OpenedDeviceStore) => Promise<T>): Promise<T> {
  const device = await open();
  try {
    return await work(device);
  } finally {
    await device.executor.close();
  }
}

async function keepCopyBody(d: ReplicaOperationDeps): Promise<void> {
  const { storage } = d.app.platform;
  if (d.source.kind === 'device') {
    if (!storage.write(SYNC_TARGET_KEY, null).ok) throw new Error('source binding could not be saved');
    await d.machinery.engine().channels.personal.unbind();
    return;
  }
  if (!d.openDevice) throw new Error('This-device copy unavailable');
  await withDeviceStore(d.openDevice, async (device) => {
    // Rows in both stores keep the newer version; queued for the device's own server when it syncs with one.
    const queue = deviceStoreBound(storage) ? { queueAs: device.origin } : {};
    await mergeSnapshots(createStoreBridge(d.executor, d.origin), createStoreBridge(device.executor, device.origin), {
      intoDefaultList: true, lastWriter: true, ...queue,
    });
  });
}

async function removeCopyBody(d: ReplicaOperationDeps): Promise<void> {
  const { platform } = d.app;
  // Only tidying: a journal that cannot be read keeps its lines, and never keeps the copy.
  const entries = await sourceEntryIds(platform.journal, d.source.id).catch(() => []);
  const replicas = platform.replicas;
  if (d.source.kind === 'device' || platform.capabilities?.replicaRemoval !== true || !replicas) {
    throw new Error('replica removal unavailable');
  }
  await replicas.remove(d.source.id);
  // The copy is gone already; lines left behind are retried only if this source is opened again.
  await removeEntries(platform.journal, entries).catch(() => undefined);
}

export function replicaOperations(d: ReplicaOperationDeps): Omit<ReplicaHooks, 'origin' | 'credentialSourceId' | 'mergeWithDevice'> {
  const syncNow = async () => (await d.machinery.engine().syncNow()).ok;
  return {
    stopTransport: () => d.exclusive(async () => undefined, { restart: false }),
    keepCopy: () => d.exclusive(() => keepCopyBody(d), { restart: false }),
    removeCopy: () => d.exclusive(() => removeCopyBody(d), { restart: false }),
    async reset() {
      await d.exclusive(() => resetCopy(d), { restart: true });
      return syncNow();
    },
  };
}

export type HeldTokens = { held(): StoredTokens | null; forget(): void };

/** The replica's copy discarded for the account whose sign-in was held, that account's tokens saved, then a sync. */
export async function discardHeld(
  d: ReplicaOperationDeps & { readonly held: HeldTokens; readonly guard: ReplicaAccountGuard; readonly tokens: TokenStore; readonly credentialId: string },
): Promise<SyncAnswer> {
  const held = d.held.held();
  const account = accountOfToken(held?.accessToken ?? null);
  if (!held || account.sub === null) return { ok: false, cause: 'auth' };
  await d.exclusive(async () => {
    await resetCopy(d);
    await d.guard.reassign(account);
    const expiresIn = Math.max(0, Math.floor((held.expiresAt - d.app.platform.clock.now().getTime()) / 1000));
    await d.tokens.save(d.credentialId, { access_token: held.accessToken, refresh_token: held.refreshToken, expires_in: expiresIn });
  }, { restart: true });
  d.held.forget();
  return d.machinery.engine().syncNow();
}
