// The status item's menu model, built from the language, the capture
// hotkey, the sync state, the notification pause and safe mode.
import { K } from '../../core/k';

export const trayActionIds = Object.freeze([
  'addTask', 'show', 'compact', 'timer', 'stickyNext', 'syncNow', 'pauseNotifications', 'about', 'quit',
] as const);
export type TrayActionId = (typeof trayActionIds)[number];

export type TrayItem =
  | { readonly kind: 'item'; readonly id: TrayActionId; readonly label: string; readonly hint?: string; readonly enabled: boolean }
  | { readonly kind: 'check'; readonly id: TrayActionId; readonly label: string; readonly checked: boolean; readonly enabled: boolean }
  | { readonly kind: 'separator' };

export type TrayModel = {
  readonly tooltip: string;
  readonly dir: 'ltr' | 'rtl';
  readonly rtl: boolean;
  readonly items: readonly TrayItem[];
};

type TrayI18n = {
  readonly dir: 'ltr' | 'rtl';
  tt(key: string, params?: Readonly<Record<string, string | number>>): string;
  readonly fmt: { time(value: Date | string | number): string };
};

export type SyncState = 'local' | 'offline' | 'syncing' | 'first-sync' | 'signin' | 'synced' | 'pending' | 'error';

export type TrayInputs = {
  readonly i18n: TrayI18n;
  readonly hotkey: string | null;
  readonly syncState: string;
  readonly pausedUntil: string | null;
  readonly safeMode: boolean;
  readonly stickyNext: boolean;
};

export type SyncNowAvailability =
  | { readonly kind: 'hidden' }
  | { readonly kind: 'disabled'; readonly reasonKey: 'pal.offline' }
  | { readonly kind: 'busy' }
  | { readonly kind: 'signin' }
  | { readonly kind: 'ready' };

export function syncNowAvailability(state: string): SyncNowAvailability {
  switch (state) {
    case 'local': return { kind: 'hidden' };
    case 'offline': return { kind: 'disabled', reasonKey: 'pal.offline' };
    case 'syncing': case 'first-sync': return { kind: 'busy' };
    case 'signin': return { kind: 'signin' };
    case 'synced': case 'pending': case 'error': return { kind: 'ready' };
    default: throw new Error(`unknown sync state ${state}`);
  }
}

export function syncFailureState(cause: string): 'offline' | 'signin' | 'error' {
  if (cause === 'network') return 'offline';
  if (cause === 'auth') return 'signin';
  if (cause === 'http' || cause === 'parse') return 'error';
  throw new Error(`unknown sync failure cause ${cause}`);
}

export function notificationPauseActive(pausedUntil: string | null, now: Date): boolean {
  if (pausedUntil === null) return false;
  const end = Date.parse(pausedUntil);
  return Number.isFinite(end) && end > now.getTime();
}

export function togglePauseUntil(pausedUntil: string | null, now: Date): string | null {
  if (notificationPauseActive(pausedUntil, now)) return null;
  return new Date(now.getTime() + K.notifPauseMin * 60_000).toISOString();
}

export const activePauseUntil = (pausedUntil: string | null, now: Date): string | null =>
  notificationPauseActive(pausedUntil, now) ? pausedUntil : null;

export function buildTrayModel(inputs: TrayInputs, now: Date): TrayModel {
  const { i18n } = inputs;
  const availability = syncNowAvailability(inputs.syncState);
  const paused = notificationPauseActive(inputs.pausedUntil, now);
  const windowsEnabled = !inputs.safeMode;
  const item = (id: TrayActionId, key: string, enabled = true, params?: Readonly<Record<string, string | number>>): TrayItem =>
    Object.freeze({ kind: 'item', id, label: i18n.tt(key, params), enabled });
  const separator: TrayItem = Object.freeze({ kind: 'separator' });
  const pause: TrayItem = paused
    ? Object.freeze({
        kind: 'check', id: 'pauseNotifications', checked: true, enabled: true,
        label: i18n.tt('os.pausedUntil', { time: i18n.fmt.time(inputs.pausedUntil as string) }),
      })
    : item('pauseNotifications', 'os.pauseNotif', true, { n: K.notifPauseMin / 60 });
  const addTask: TrayItem = inputs.hotkey
    ? Object.freeze({ kind: 'item', id: 'addTask', label: i18n.tt('os.addTask'), hint: inputs.hotkey, enabled: true })
    : item('addTask', 'os.addTask');
  const items: TrayItem[] = [
    addTask,
    item('show', 'os.show'),
    item('compact', 'nav.compact', windowsEnabled),
    item('timer', 'nav.timerWindow', windowsEnabled),
    ...(inputs.stickyNext ? [item('stickyNext', 'win.sticky.showNext', windowsEnabled)] : []),
    separator,
    ...(availability.kind === 'hidden' ? [] : [item('syncNow', 'sync.now', availability.kind === 'ready')]),
    pause,
    separator,
    item('about', 'about.title'),
    item('quit', 'os.quit'),
  ];
  return Object.freeze({ tooltip: i18n.tt('app.name'), dir: i18n.dir, rtl: i18n.dir === 'rtl', items: Object.freeze(items) });
}
