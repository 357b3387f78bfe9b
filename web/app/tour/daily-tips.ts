// The tip of the day: the table of daily tips, which one a day shows, and the
// switches the banner and the menus offer.
import { writeTourPrefs, type TourApp } from './tour-writes';

export type TipAudience = 'all' | 'keys' | 'desktopApp';
export type DailyTip = {
  readonly name: string;
  readonly audience: TipAudience;
  readonly shortcut?: 'palette' | 'capture';
  readonly action?: 'ai' | 'shortcuts' | 'tour';
};

export const dailyTips: readonly DailyTip[] = [
  { name: 'sentence', audience: 'all' },
  { name: 'marks', audience: 'all' },
  { name: 'palette', audience: 'keys', shortcut: 'palette' },
  { name: 'dates', audience: 'all' },
  { name: 'ai', audience: 'all', action: 'ai' },
  { name: 'goKeys', audience: 'keys', action: 'shortcuts' },
  { name: 'quotes', audience: 'all' },
  { name: 'smart', audience: 'all' },
  { name: 'capture', audience: 'desktopApp', shortcut: 'capture' },
  { name: 'preview', audience: 'all' },
  { name: 'taskKeys', audience: 'keys', action: 'shortcuts' },
  { name: 'templates', audience: 'all' },
  { name: 'planAi', audience: 'keys' },
  { name: 'focus', audience: 'all' },
  { name: 'sticky', audience: 'desktopApp' },
  { name: 'tour', audience: 'all', action: 'tour' },
];

export type StoredTip = { readonly day: string; readonly n: number; readonly hidden: boolean };
/** What this window can show: keyboard hints, and whether the capture hotkey works. */
export type TipWindow = { readonly keys: boolean; readonly desktopApp: boolean; readonly captureHotkey: boolean };

export function tipFits(tip: DailyTip, win: TipWindow): boolean {
  if (tip.shortcut === 'capture' && !win.captureHotkey) return false;
  return tip.audience === 'all' || (tip.audience === 'keys' ? win.keys : win.desktopApp);
}

export type TipOfDay =
  | { readonly kind: 'none' }
  | { readonly kind: 'show'; readonly n: number }
  | { readonly kind: 'pick'; readonly n: number };

/** Today's tip: the stored one, or the next that fits after it (going round once), to be written first. */
export function tipOfDay(stored: StoredTip | null, today: string, win: TipWindow, tips: readonly DailyTip[] = dailyTips): TipOfDay {
  if (stored && stored.day === today) {
    const tip = tips[stored.n];
    return !stored.hidden && tip && tipFits(tip, win) ? { kind: 'show', n: stored.n } : { kind: 'none' };
  }
  const start = stored ? stored.n + 1 : 0;
  for (let i = 0; i < tips.length; i += 1) {
    const n = (start + i) % tips.length;
    const tip = tips[n];
    if (tip && tipFits(tip, win)) return { kind: 'pick', n };
  }
  return { kind: 'none' };
}

export const writeTipOfDay = (app: Pick<TourApp, 'settings' | 'feedback'>, tip: StoredTip, origin: 'user' | 'auto') =>
  writeTourPrefs(app, { 'tour.dailyTip': tip }, origin);

/** Turns the daily tips on or off. */
export const setDailyTips = (app: Pick<TourApp, 'settings' | 'feedback'>, on: boolean): boolean =>
  writeTourPrefs(app, { 'tour.dailyTips': on }, 'user');
