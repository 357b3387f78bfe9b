// What the stored tour progress reads as, the tour entry's label, the page
// whose tips apply, and the progress records the tour writes.
import { pageTips, tourStepCount } from './tour-tables';

export type TourProgress = Readonly<Record<string, number>>;
export type TourState = { readonly kind: 'new' } | { readonly kind: 'done' } | { readonly kind: 'stopped'; readonly step: number };

const GUIDE = 'guide';
const PAGE = 's:';

const isRecord = (v: unknown): v is Readonly<Record<string, unknown>> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The stored progress, or empty when it has the wrong shape. */
export function progressOf(prefs: { readonly 'tour.progress'?: unknown }): TourProgress {
  const raw = prefs['tour.progress'];
  if (!isRecord(raw)) return {};
  return Object.fromEntries(Object.entries(raw).filter(([, n]) => Number.isInteger(n))) as TourProgress;
}

export function tourProgressOf(prefs: { readonly 'tour.progress'?: unknown }): TourState {
  const guide = progressOf(prefs)[GUIDE];
  if (guide === undefined) return { kind: 'new' };
  if (guide === 0) return { kind: 'done' };
  return { kind: 'stopped', step: Math.min(tourStepCount, Math.max(1, guide)) };
}

type Tt = (key: string, params?: Readonly<Record<string, string | number>>) => string;

export function tourMenuLabel(prefs: { readonly 'tour.progress'?: unknown }, tt: Tt): string {
  const state = tourProgressOf(prefs);
  if (state.kind === 'stopped') return tt('onb.tips.resume', { n: state.step, total: tourStepCount });
  return tt(state.kind === 'done' ? 'onb.guide.restart' : 'onb.next.tour');
}

export const withGuide = (progress: TourProgress, step: number): TourProgress => ({ ...progress, [GUIDE]: step });

/** The progress with every page's tips forgotten, so each page shows them again. */
export const withoutPageTips = (progress: TourProgress): TourProgress =>
  Object.fromEntries(Object.entries(progress).filter(([k]) => !k.startsWith(PAGE)));

export const pageEntry = (progress: TourProgress, page: string): number | undefined => progress[PAGE + page];
export const withPage = (progress: TourProgress, page: string, value: 0 | 1): TourProgress => ({ ...progress, [PAGE + page]: value });

type TipUi = {
  readonly route: { readonly view?: unknown };
  readonly panel?: unknown;
  readonly pageTipOrigin?: string | null;
};

/** The page whose tips apply to what the window shows, or null when it has none. */
export function pageTipOf(ui: TipUi): string | null {
  const view = String(ui.route.view ?? '');
  const panel = ui.panel as { summary?: unknown } | null | undefined;
  const page = view === 'search' ? (ui.pageTipOrigin ?? '') : panel?.summary === true ? 'summary' : view.split(':')[0] ?? '';
  return Object.hasOwn(pageTips, page) ? page : null;
}
