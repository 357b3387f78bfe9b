// What the sync popover's status panel says for each sync state: the
// callout's tone, icon, title and text, and the action row below it.
import { syncNowAvailability, type SyncNowAvailability } from '../../app/bridge/tray-model';
import type { TextRef } from './source-rows';

export type PanelFacts = {
  /** The window's sync state; this device reads "local", first-sync stays first-sync. */
  readonly state: string;
  readonly pending: number;
  readonly done: number;
  readonly total: number;
  /** The last sync's time as text, or now's when there was none. */
  readonly lastSynced: string;
  /** The open source as `sourceKindLabel` names it. */
  readonly source: string;
};

export type SyncStatusCallout = {
  readonly tone: 'neutral' | 'success' | 'warning' | 'danger';
  readonly icon: string;
  readonly title: TextRef | null;
  readonly text: TextRef;
};

export function syncStatusCallout(f: PanelFacts): SyncStatusCallout {
  switch (f.state) {
    case 'local': return { tone: 'neutral', icon: 'data.device', title: null, text: { key: 'source.deviceOnly' } };
    case 'synced': return { tone: 'success', icon: 'sync.synced', title: { key: 'sync.synced' }, text: { key: 'sync.lastSynced', params: { time: f.lastSynced } } };
    case 'syncing':
      return { tone: 'neutral', icon: 'sync.syncing', title: { key: 'sync.syncing' }, text: { key: 'sync.syncingBody', params: { done: f.done, total: f.total } } };
    case 'first-sync':
      return { tone: 'neutral', icon: 'sync.syncing', title: { key: 'sync.syncing' }, text: { key: 'sync.firstSync', params: { done: f.done, total: f.total } } };
    case 'pending':
      return { tone: 'warning', icon: 'sync.pending', title: { key: 'sync.pendingN', params: { n: f.pending } }, text: { key: 'sync.pendingBody' } };
    case 'offline': return { tone: 'warning', icon: 'sync.offline', title: { key: 'sync.offline' }, text: { key: 'sync.offlineBody' } };
    case 'error': return { tone: 'danger', icon: 'sync.error', title: { key: 'sync.error' }, text: { key: 'sync.errorBodySrc', params: { source: f.source } } };
    case 'signin': return { tone: 'warning', icon: 'acct.signIn', title: { key: 'sync.signIn' }, text: { key: 'sync.signInBody' } };
    default: throw new Error(`unknown sync state ${f.state}`);
  }
}

export type SyncPanelAction =
  | { readonly kind: 'none' }
  | { readonly kind: 'signIn' }
  | { readonly kind: 'syncNow'; readonly disabled: boolean; readonly reasonKey: 'pal.offline' | null };

export function syncPanelAction(state: string): SyncPanelAction {
  const a: SyncNowAvailability = syncNowAvailability(state);
  if (a.kind === 'hidden') return { kind: 'none' };
  if (a.kind === 'signin') return { kind: 'signIn' };
  if (a.kind === 'disabled') return { kind: 'syncNow', disabled: true, reasonKey: a.reasonKey };
  return { kind: 'syncNow', disabled: a.kind === 'busy', reasonKey: null };
}
