// What the source flows use of a main window's app object, and the small
// reads and writes they share: the binding, the failed writes of a source,
// the outbox count, and the restart that ends every flow.
import { z } from 'zod';
import { createTokenStore } from '../../accounts/token-store';
import type { Platform } from '../../app/bridge/platform';
import { SYNC_TARGET_KEY, type DataSource } from '../../app/boot/startup-source';
import { addressSignInKey } from '../../sync/engine/address-sign-in';
import { replicaHooksOf, type ReplicaHooks } from '../../sync/engine/replica-hooks';

export type FlowApp = {
  readonly platform: Pick<Platform, 'storage' | 'bus' | 'lifecycle' | 'journal' | 'replicas' | 'capabilities' | 'secrets' | 'clock' | 'fetch'>;
  readonly source: { readonly kind: DataSource['kind']; readonly id: string };
  readonly sync?: { syncNow(): Promise<{ readonly ok: boolean }>; pendingCount(): Promise<number> };
  readonly ui: { get(): { readonly pending?: number } };
  readonly feedback: { error(input: { readonly key: string }): unknown };
};

export const readLocalSyncTargetId = (app: Pick<FlowApp, 'platform'>): string | null =>
  app.platform.storage.read<string | null>(SYNC_TARGET_KEY, z.string().min(1).nullable(), null);

/** Writes the binding (null ends it); false when the write failed. */
export function writeLocalSyncTargetId(app: Pick<FlowApp, 'platform'>, id: string | null): boolean {
  return app.platform.storage.write(SYNC_TARGET_KEY, id).ok;
}

export const hooksOf = (app: Pick<FlowApp, 'platform'>, sourceId: string): ReplicaHooks | null => replicaHooksOf(app.platform, sourceId);

/** The open store's unsent changes; without a sync service, the window's own count. */
export function appPendingCount(app: FlowApp): Promise<number> {
  return app.sync ? app.sync.pendingCount() : Promise.resolve(app.ui.get().pending ?? 0);
}

export const appSyncNow = async (app: FlowApp): Promise<boolean> => (await app.sync?.syncNow())?.ok === true;

export async function journalCountOf(app: FlowApp, sourceIds: readonly string[]): Promise<number> {
  const entries = await app.platform.journal.list();
  return entries.filter((e) => sourceIds.includes(String(e.sourceId))).length;
}

export async function dropJournalOf(app: FlowApp, sourceId: string): Promise<void> {
  for (const entry of await app.platform.journal.list()) {
    if (entry.sourceId === sourceId) await app.platform.journal.remove(entry.id);
  }
}

export const tokensOf = (app: Pick<FlowApp, 'platform'>) => createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock });

/** Every window reopens on what the flow wrote. */
export function restartProgram(app: Pick<FlowApp, 'platform'>, emit = true): void {
  if (emit) app.platform.bus.emit('app:reload', {});
  app.platform.lifecycle.relaunch();
}

export const needsAddressSignIn = (platform: Pick<Platform, 'storage'>, sourceId: string): boolean =>
  platform.storage.read(addressSignInKey(sourceId), z.boolean(), false);

export function clearAddressSignIn(platform: Pick<Platform, 'storage'>, sourceId: string): void {
  platform.storage.remove(addressSignInKey(sourceId));
}
