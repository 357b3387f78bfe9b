// What the data-sources page shows of each source: its name, description,
// status badge and control. Pure; the page reads the registry and switcher.
import { onlineSource, thisDeviceSource, type DataSource } from '../../app/boot/startup-source';
import type { ServerConnectState } from '../../accounts/online/source-flows';

export type TextRef = { readonly key: string; readonly params?: Readonly<Record<string, string | number>> };
export type SyncUiState = 'local' | 'synced' | 'syncing' | 'pending' | 'offline' | 'error' | 'signin' | 'first-sync';

export type SourceBadgeModel =
  | { readonly tone: 'danger' | 'warning' | 'success' | 'default'; readonly icon: string; readonly text: TextRef }
  | { readonly spinner: true; readonly text: TextRef };

export type BadgeFacts = {
  readonly kind: DataSource['kind'] | 'boundDevice';
  readonly isOpen: boolean;
  readonly openKind: DataSource['kind'];
  readonly sync: SyncUiState;
  readonly pending: number;
  readonly server: ServerConnectState;
};

function openBadge(sync: SyncUiState, pending: number): SourceBadgeModel {
  if (sync === 'error') return { tone: 'danger', icon: 'sync.error', text: { key: 'src.st.error' } };
  if (sync === 'offline') return { tone: 'warning', icon: 'sync.offline', text: { key: 'sync.offline' } };
  if (sync === 'pending') return { tone: 'warning', icon: 'sync.pending', text: { key: 'sync.pendingN', params: { n: pending } } };
  if (sync === 'signin') return { tone: 'warning', icon: 'acct.signIn', text: { key: 'src.st.needsSignIn' } };
  return { tone: 'success', icon: 'sync.synced', text: { key: 'src.st.synced' } };
}

/** The status badge of a row; a device store that syncs with a server counts as a server. */
export function sourceBadge(f: BadgeFacts): SourceBadgeModel | null {
  if (f.kind === 'device') return null;
  if (f.isOpen) return openBadge(f.sync, f.pending);
  if (f.kind === 'online') {
    return f.openKind === 'device'
      ? { tone: 'default', icon: 'acct.signIn', text: { key: 'src.st.signedOut' } }
      : { tone: 'default', icon: 'data.online', text: { key: 'src.st.notConnected' } };
  }
  if (f.server === 'connecting') return { spinner: true, text: { key: 'src.st.connecting' } };
  if (f.server === 'unreachable') return { tone: 'danger', icon: 'sync.offline', text: { key: 'src.st.unreachable' } };
  return { tone: 'default', icon: 'data.server', text: { key: 'src.st.notConnected' } };
}

/** The source an overlay's argument names: an id, or one of the words "device", "online", "server". */
export function sourceOfArg(list: readonly DataSource[], arg: unknown): DataSource | null {
  if (typeof arg !== 'string') return null;
  const known = list.find((s) => s.id === arg);
  if (known) return known;
  if (arg === 'device') return thisDeviceSource;
  if (arg === 'online') return onlineSource;
  if (arg === 'server') return list.find((s) => s.kind === 'server') ?? null;
  return null;
}

/** "This device", "Nivora Online" or "Server “{name}”". */
export function sourceNameRef(source: DataSource): TextRef {
  if (source.kind === 'device') return { key: 'source.device' };
  if (source.kind === 'online') return { key: 'source.online' };
  return { key: 'src.serverNamed', params: { name: source.label } };
}
