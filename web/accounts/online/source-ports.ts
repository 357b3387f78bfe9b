// What the online flows use of the data sources, the source switcher, the
// replicas and sync. The data-source layer provides them; the flows here
// only speak to these shapes.
import type { ReplicaHooks as SyncReplicaHooks } from '../../sync/engine/replica-hooks';

export type SourceKind = 'device' | 'online' | 'server';
export type DataSourceEntry = { readonly id: string; readonly kind: SourceKind; readonly label: string; readonly url: string | null };

export type SwitcherPhase = 'closed' | 'confirm' | 'syncing' | 'checking' | 'unreachable' | 'signing-in' | 'reloading';
export type SwitcherState = { readonly phase: SwitcherPhase; readonly target: { readonly id: string } | null };

export type SourceSwitcher = {
  get(): SwitcherState;
  subscribe(listener: () => void): () => void;
  open(source: DataSourceEntry): void;
  accept(): Promise<unknown> | unknown;
  cancel(): void;
  retry(): void;
};

/** The open source's hooks as the online flows use them (look them up with `replicaHooksOf`). */
export type ReplicaHooks = Pick<SyncReplicaHooks, 'mergeWithDevice' | 'reset'>;

export type OverlayUi = {
  get(): { readonly overlay: Readonly<Record<string, unknown>> | null };
  patch(partial: { readonly overlay: Readonly<Record<string, unknown>> | null }): void;
};
