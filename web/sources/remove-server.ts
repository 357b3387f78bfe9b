// Removing a server that is neither open nor synced with this device: its
// copy's files, its kept failed writes, its credentials and its entry. Nothing
// restarts; a server in use goes through the flows that switch away first.
import { z } from 'zod';
import { SYNC_TARGET_KEY, type DataSource } from '../app/boot/startup-source';
import type { Replicas } from '../app/bridge/replica-files';
import type { DeviceStorage } from '../store/device-storage';
import type { HostJournal } from '../store/host-journal';
import { removeServerEntry } from './source-registry';

export type ServerRemovalPort = {
  readonly storage: DeviceStorage;
  readonly replicas: Replicas;
  readonly journal: Pick<HostJournal, 'list' | 'remove'>;
  readonly forgetCredentials: (sourceId: string) => Promise<void>;
};

export type RemovalCount = { readonly pending: number; readonly uncertain: boolean };

/** Only a server that no window has open and this device does not sync with is removed from here. */
export function removableHere(storage: DeviceStorage, openId: string, server: DataSource): boolean {
  if (server.kind !== 'server' || server.id === openId) return false;
  return storage.read(SYNC_TARGET_KEY, z.string().nullable(), null) !== server.id;
}

/** Unsent changes in the copy plus failed writes kept for it; a copy that cannot be read is uncertain. */
export async function countServerWork(port: ServerRemovalPort, server: DataSource): Promise<RemovalCount> {
  const [inCopy, entries] = await Promise.all([port.replicas.pendingCount(server.id), port.journal.list()]);
  const failed = entries.filter((e) => e.sourceId === server.id).length;
  return { pending: (inCopy ?? 0) + failed, uncertain: inCopy === null };
}

/** Raises at the first step that fails; the steps before it stay done, and removing again finishes. */
export async function removeIdleServer(port: ServerRemovalPort, server: DataSource): Promise<void> {
  if (server.kind !== 'server') throw new Error('only servers can be removed');
  await port.replicas.remove(server.id);
  for (const entry of await port.journal.list()) {
    if (entry.sourceId === server.id) await port.journal.remove(entry.id);
  }
  await port.forgetCredentials(server.id);
  const written = removeServerEntry(port.storage, server.id);
  if (!written.ok) throw new Error('registry write failed');
}
