// The calendar's state in a window: its place from the route, its stored
// preferences, the model over the read model, and the moves between places.
import { useEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { localDateOf } from '../../core/calendar/zone';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { normaliseViewOptions, type ViewOptionValues } from '../frame/view-options';
import { calendarModel, weekFirstOf, type CalendarModel, type CalendarRange } from '../models/calendar-model';
import { placeOfRoute, startupRange, type CalendarPlace } from './calendar-place';

export const CALENDAR_KEY = 'calendar';

/** The stored record of the calendar's view key: its own fields read one by one. */
export type CalendarPrefs = { readonly calView: CalendarRange | null; readonly lastList: string | null; readonly options: ViewOptionValues };

export function readCalendarPrefs(app: Pick<AppContainer, 'platform' | 'source'>): CalendarPrefs {
  const stored = readViewPrefs(app.platform.storage, app.source.id, CALENDAR_KEY);
  const calView = stored.calView === 'month' || stored.calView === 'week' || stored.calView === 'day' ? stored.calView : null;
  const lastList = typeof stored.lastList === 'string' && stored.lastList !== '' ? stored.lastList : null;
  return { calView, lastList, options: normaliseViewOptions(stored) };
}

/** Merges fields into the calendar's stored record; false when the write failed. */
export function writeCalendarPrefs(app: Pick<AppContainer, 'platform' | 'source'>, patch: Readonly<Record<string, unknown>>): boolean {
  const stored = readViewPrefs(app.platform.storage, app.source.id, CALENDAR_KEY);
  const ok = writeViewPrefs(app.platform.storage, app.source.id, CALENDAR_KEY, { ...stored, ...patch });
  notifyCalendarPrefs(app);
  return ok;
}

/** Tells every calendar over this storage to read its record again. */
export function notifyCalendarPrefs(app: Pick<AppContainer, 'platform'>): void {
  const watch = watchOf(app.platform.storage);
  watch.version += 1;
  for (const l of watch.listeners) l();
}

// A change counter per storage object, so every view over it re-reads after a write.
type PrefsWatch = { version: number; readonly listeners: Set<() => void> };
const watches = new WeakMap<object, PrefsWatch>();
function watchOf(storage: object): PrefsWatch {
  let w = watches.get(storage);
  if (w === undefined) watches.set(storage, (w = { version: 0, listeners: new Set() }));
  return w;
}

export function todayOf(app: Pick<AppContainer, 'platform'>): string {
  return localDateOf(app.platform.clock.now());
}

/** The calendar route's place, read defensively. */
export function currentPlace(app: Pick<AppContainer, 'router' | 'platform'>): CalendarPlace {
  const route = app.router.current;
  const options = route.view === 'calendar' ? route.options.calendar : null;
  return placeOfRoute(options, todayOf(app));
}

/** Moves the calendar: the route's options (and so the UI state) and the stored range. */
export function goToPlace(app: AppContainer, place: CalendarPlace): void {
  if (app.router.current.view !== 'calendar') {
    app.router.navigate({ view: 'calendar', options: { calendar: { period: place.range, date: place.anchor } } });
  } else {
    app.router.setOptions({ calendar: { period: place.range, date: place.anchor } });
  }
  if (readCalendarPrefs(app).calView === place.range) return;
  if (!writeCalendarPrefs(app, { calView: place.range })) {
    app.feedback.toast({
      key: 'toast.saveFailed', params: { title: app.settings.i18n.get().t('nav.calendar') }, tone: 'error',
      action: { labelKey: 'common.retry', run: () => goToPlace(app, place) },
    });
  }
}

export function useCalendarPrefs(app: AppContainer): CalendarPrefs {
  const watch = watchOf(app.platform.storage);
  const version = useSyncExternalStore((l) => {
    watch.listeners.add(l);
    return () => watch.listeners.delete(l);
  }, () => watch.version);
  // The version is the key: each write yields a fresh read.
  return useMemo(() => readCalendarPrefs(app), [app, version]);
}

/** Applies the stored range once, on the first mount. */
function useStartupRange(app: AppContainer, place: CalendarPlace, stored: CalendarRange | null): void {
  const done = useRef(false);
  useEffect(() => {
    if (done.current) return;
    done.current = true;
    const range = startupRange(place, stored, todayOf(app));
    if (range !== null) goToPlace(app, { ...place, range });
    // The first place only.
  }, [app, place, stored]);
}

export type CalendarState = {
  readonly place: CalendarPlace;
  readonly model: CalendarModel;
  readonly prefs: CalendarPrefs;
  readonly weekFirst: number;
  readonly loaded: boolean;
};

export function useCalendar(): CalendarState {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const prefs = useCalendarPrefs(app);
  useEffect(() => {
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);
  const route = app.router.current;
  const routeOptions = route.view === 'calendar' ? route.options.calendar : null;
  const today = todayOf(app);
  const place = useMemo(() => placeOfRoute(routeOptions, today), [routeOptions, today]);
  useStartupRange(app, place, prefs.calView);
  const week = i18n.fmt.weekInfo();
  const weekFirst = weekFirstOf(week.first);
  const model = useMemo(() => calendarModel({
    model: rm.model, now: app.platform.clock.now(), range: place.range, anchor: place.anchor,
    week: { first: weekFirst, weekend: week.weekend }, scope: ui.scope ?? null,
    showDone: prefs.options.showDone, spans: prefs.options.spans, compareTitles: i18n.compare,
  }), [rm.model, place, weekFirst, week.weekend, ui.scope, prefs.options, i18n.compare, app]);
  return { place, model, prefs, weekFirst, loaded: rm.loaded };
}
