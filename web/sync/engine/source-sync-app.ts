// What the sync lifecycle of a main window uses of its app object and
// platform, and the device store it may open beside a replica.
import type { AppSync } from '../../app/members/app-sync';
import type { Platform } from '../../app/bridge/platform';
import type { Replicas } from '../../app/bridge/replica-files';
import type { SqlExecutor } from '../../store/executor';
import type { ShareChannelsApp } from '../share/share-channels';

export type SourceSyncApp = ShareChannelsApp & {
  readonly platform: Pick<Platform, 'storage' | 'secrets' | 'clock' | 'fetch' | 'journal' | 'lifecycle'> & {
    readonly capabilities?: { readonly replicaRemoval: boolean };
    readonly replicas?: Pick<Replicas, 'remove'>;
  };
  readonly role: string;
  readonly sync?: AppSync;
  readonly ui: { get(): { readonly overlay: unknown }; patch(partial: { overlay: Readonly<Record<string, unknown>> }): void; readonly store: { subscribe(listener: () => void): () => void } };
  readonly readModel: { committed(scope: { readonly entities: readonly string[] }): Promise<unknown> };
  readonly feedback: { error(input: { readonly key: string }): unknown };
};

/** The device store "nivora.db", opened beside a replica; its owner closes it. */
export type OpenedDeviceStore = { readonly executor: SqlExecutor; readonly origin: string };
