// The timeline's stored preferences: zoom and collapsed groups beside the view
// options, each read on its own so one field of the wrong type costs only itself.
import { normaliseViewOptions, type ViewOptionValues } from '../frame/view-options';
import { isZoom, type Zoom } from '../models/timeline-window';

export const TIMELINE_PREF_KEY = 'timeline';

export type TimelinePrefs = {
  readonly zoom: Zoom;
  readonly collapsed: Readonly<Record<string, boolean>>;
  readonly options: ViewOptionValues;
};

const isPlain = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Collapsed entries that are not `true` are dropped one by one. */
function collapsedOf(v: unknown): Record<string, boolean> {
  if (!isPlain(v)) return {};
  return Object.fromEntries(Object.entries(v).filter(([, shut]) => shut === true)) as Record<string, boolean>;
}

export function readTimelinePrefs(stored: unknown): TimelinePrefs {
  const s = isPlain(stored) ? stored : {};
  return { zoom: isZoom(s.zoom) ? s.zoom : 'days', collapsed: collapsedOf(s.tlCollapsed), options: normaliseViewOptions(s) };
}

/** The collapsed map after toggling one group: an opened entry is removed. */
export function toggledCollapsed(collapsed: Readonly<Record<string, boolean>>, id: string): Record<string, boolean> {
  const { [id]: was, ...rest } = collapsed;
  return was === true ? rest : { ...rest, [id]: true };
}

/** The zoom shown: the route's, else the stored one, else days. */
export const zoomShown = (routed: unknown, stored: Zoom): Zoom => (isZoom(routed) ? routed : stored);

/** What another window may change for this one to take over: the zoom and the collapsed groups. */
export function sharedPrefsKey(prefs: Pick<TimelinePrefs, 'zoom' | 'collapsed'>): string {
  return JSON.stringify([prefs.zoom, Object.keys(prefs.collapsed).sort()]);
}
