// The operations the source flows use to change a syncing store later: merge
// with this device, stop, keep a copy, remove the copy, reset. The main
// window's sync lifecycle registers them under the id of the source it opened
// (a replica's own id, or "local" for the device store bound to a server).
import type { DeviceStorage } from '../../store/device-storage';

export type MergeDirection = 'upload' | 'download' | 'both';
export type MergeAnswer = { readonly ok: boolean; readonly reason?: 'offline' | 'failed'; readonly uploaded: number; readonly downloaded: number };

export type ReplicaHooks = {
  /** Present only for a replica when the device store can be opened. */
  readonly mergeWithDevice?: (direction: MergeDirection) => Promise<MergeAnswer>;
  readonly stopTransport: () => Promise<void>;
  /** The base URL the source syncs with. */
  readonly origin: string;
  /** The id under which the source's tokens are stored. */
  readonly credentialSourceId: string;
  readonly keepCopy: () => Promise<void>;
  readonly removeCopy: () => Promise<void>;
  /** Discards the local copy and downloads everything again; answers whether that sync succeeded. */
  readonly reset: () => Promise<boolean>;
};

// Keyed by the platform's device storage so that two app objects in one
// process (tests) never see each other's hooks.
const registered = new WeakMap<DeviceStorage, Map<string, ReplicaHooks>>();

/** Registers the hooks and answers their removal, which leaves a later registration alone. */
export function registerReplicaHooks(storage: DeviceStorage, sourceId: string, hooks: ReplicaHooks): () => void {
  const bySource = registered.get(storage) ?? new Map<string, ReplicaHooks>();
  registered.set(storage, bySource);
  bySource.set(sourceId, hooks);
  return () => {
    if (bySource.get(sourceId) === hooks) bySource.delete(sourceId);
  };
}

export function replicaHooksOf(platform: { readonly storage: DeviceStorage }, sourceId: string): ReplicaHooks | null {
  return registered.get(platform.storage)?.get(sourceId) ?? null;
}
