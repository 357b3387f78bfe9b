// The timeline's state and actions: stored preferences, the route's zoom and
// window start, the model, and the moves, chained so one waits for the last.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { dependencyStore } from '../../commands/dependency-store';
import type { ViewMove } from '../../commands/families/view-moves';
import { addDays, isLocalDate, type LocalDate } from '../../core/calendar/local-date';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { buildTimelineModel, type TaskLine, type TimelineModel } from '../models/timeline-model';
import { pagedFrom, zoomFrom, type Zoom } from '../models/timeline-window';
import { moveTask } from '../tasks/view-actions';
import type { ViewOptionValues } from '../frame/view-options';
import { readTimelinePrefs, sharedPrefsKey, TIMELINE_PREF_KEY, toggledCollapsed, zoomShown, type TimelinePrefs } from './timeline-prefs';
import { dateRangeText } from '../../ui/kit/date-range';

const NO_DEPS: readonly never[] = [];

/** A scroll to make once the window it was asked for (its zoom and start) is drawn. */
export type PendingScroll = { readonly date: LocalDate; readonly at: 'centre' | 'start' | 'third'; readonly zoom: Zoom; readonly from: LocalDate | null };

function useDependencies(app: AppContainer) {
  const store = useMemo(() => dependencyStore({ readModel: app.readModel, repos: app.repos }), [app]);
  return useSyncExternalStore(store.subscribe, store.get) ?? NO_DEPS;
}

const storedPrefs = (app: AppContainer) => readTimelinePrefs(readViewPrefs(app.platform.storage, app.source.id, TIMELINE_PREF_KEY));

function writePrefs(app: AppContainer, patch: Record<string, unknown>): boolean {
  const stored = readViewPrefs(app.platform.storage, app.source.id, TIMELINE_PREF_KEY);
  return writeViewPrefs(app.platform.storage, app.source.id, TIMELINE_PREF_KEY, { ...stored, ...patch });
}

/**
 * Takes over the zoom and collapsed groups another window stored: checked
 * after every render and on the page's storage event; this view's own writes
 * are marked seen so they never come back as foreign.
 */
function useForeignPrefs(app: AppContainer, initial: TimelinePrefs, takeOver: (prefs: TimelinePrefs) => void) {
  const seen = useRef(sharedPrefsKey(initial));
  const latest = useRef(takeOver);
  latest.current = takeOver;
  const check = useCallback(() => {
    const stored = storedPrefs(app);
    const key = sharedPrefsKey(stored);
    if (key === seen.current) return;
    seen.current = key;
    latest.current(stored);
  }, [app]);
  useEffect(check);
  useEffect(() => {
    globalThis.addEventListener('storage', check);
    return () => globalThis.removeEventListener('storage', check);
  }, [check]);
  return useCallback((patch: Record<string, unknown>) => {
    const ok = writePrefs(app, patch);
    if (ok) seen.current = sharedPrefsKey(storedPrefs(app));
    return ok;
  }, [app]);
}

export type TimelineState = ReturnType<typeof useTimeline>;

export function useTimeline(fill: number) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const rm = useReadModelState(app);
  const dependencies = useDependencies(app);
  const [prefs, setPrefs] = useState<TimelinePrefs>(() => storedPrefs(app));
  const routed = app.router.current.view === 'timeline' ? app.router.current.options?.timeline : undefined;
  const zoom = zoomShown(routed?.zoom, prefs.zoom);
  const from = isLocalDate(routed?.from) ? routed.from : null;
  const now = app.platform.clock.now();
  // The language's week, as the calendar shades it: Friday and Saturday in much of the Arabic world.
  const week = i18n.fmt.weekInfo();
  const model: TimelineModel = useMemo(() => buildTimelineModel({
    model: rm.model, now, scope: ui.scope, week, zoom, from, fill, group: prefs.options.tlGroup, collapsed: prefs.collapsed,
    showDone: prefs.options.showDone, showSubtasks: prefs.options.showSub, dependencies,
  // The clock is read per render; the model follows the day, not the minute.
  }), [rm.model, ui.scope, zoom, from, fill, prefs, dependencies, week, now.toDateString()]);

  const setRoute = useCallback((next: { zoom: Zoom; from: LocalDate | null }) => {
    app.router.setOptions({ timeline: { zoom: next.zoom, ...(next.from === null ? {} : { from: next.from }) } });
  }, [app]);

  const store = useForeignPrefs(app, prefs, (stored) => {
    setPrefs(stored);
    setRoute({ zoom: stored.zoom, from: null });
  });

  // Where to scroll once the next window is drawn.
  const pendingScroll = useRef<PendingScroll | null>(null);

  const setZoom = useCallback((next: Zoom, centre: LocalDate) => {
    const start = zoomFrom(next, centre, fill);
    pendingScroll.current = { date: centre, at: 'centre', zoom: next, from: start };
    setRoute({ zoom: next, from: start });
    setPrefs((p) => ({ ...p, zoom: next }));
    const save = () => {
      if (!store({ zoom: next })) app.feedback.error({ key: 'toast.saveFailed', params: { title: i18n.tt('tl.zoom') }, retry: save });
    };
    save();
  }, [app, fill, i18n, setRoute, store]);

  const page = useCallback((pages: number) => {
    const start = pagedFrom(model.window, pages);
    pendingScroll.current = { date: start, at: 'start', zoom, from: start };
    setRoute({ zoom, from: start });
  }, [model.window, setRoute, zoom]);
  const today = useCallback(() => {
    pendingScroll.current = { date: model.window.today, at: 'third', zoom, from: null };
    setRoute({ zoom, from: null });
  }, [model.window.today, setRoute, zoom]);

  const toggle = useCallback((id: string) => {
    const collapsed = toggledCollapsed(prefs.collapsed, id);
    setPrefs((p) => ({ ...p, collapsed }));
    const save = () => {
      if (!store({ tlCollapsed: collapsed })) app.feedback.error({ key: 'toast.saveFailed', params: { title: i18n.tt('tl.groupBy') }, retry: save });
    };
    save();
  }, [app, i18n, prefs.collapsed, store]);

  const setOptions = useCallback((patch: Partial<ViewOptionValues>) => {
    setPrefs((p) => ({ ...p, options: { ...p.options, ...patch } }));
    if (!store(patch)) app.feedback.toast({ key: 'toast.saveFailed', params: { title: i18n.tt('nav.timeline') }, tone: 'error' });
  }, [app, i18n, store]);
  const reread = useCallback(() => setPrefs(storedPrefs(app)), [app]);

  // Moves run one after another; a failed one does not stop the next.
  const chain = useRef<Promise<unknown>>(Promise.resolve());
  const run = useCallback((line: TaskLine, move: ViewMove, range: { start: LocalDate; end: LocalDate }) => {
    const toast = { key: 'tl.rescheduled', params: { title: line.task.title, range: dateRangeText(i18n.tt, i18n.fmt, range.start, range.end) } };
    chain.current = chain.current.then(() => moveTask(app, move, week, toast)).catch(() => app.feedback.error({ key: 'admin.err.generic' }));
    return chain.current;
  }, [app, i18n, week]);

  const moveBy = useCallback((line: TaskLine, days: number) => {
    if (days === 0) return Promise.resolve();
    const task = rm.model.tasks.find((r) => r.task.id === line.id)?.task;
    const start = task?.startDate ? addDays(task.startDate.slice(0, 10), days) : null;
    const due = task?.dueDate ? addDays(task.dueDate.slice(0, 10), days) : null;
    return run(line, { kind: 'timelineMove', taskId: line.id, days }, { start: start ?? due ?? line.item.start, end: due ?? start ?? line.item.end });
  }, [rm.model, run]);

  const resize = useCallback((line: TaskLine, edge: 'start' | 'due', date: LocalDate) => {
    const range = edge === 'start' ? { start: date, end: line.item.end } : { start: line.item.kind === 'bar' ? line.item.start : date, end: date };
    return run(line, { kind: 'timelineResize', taskId: line.id, edge: edge === 'due' ? 'end' : 'start', date }, range);
  }, [run]);

  return { app, model, zoom, from, prefs, loaded: rm.loaded, pendingScroll, setZoom, page, today, toggle, setOptions, reread, moveBy, resize, panelTask: panelTaskOf(ui.panel) };
}

const panelTaskOf = (panel: unknown): string | null =>
  typeof panel === 'object' && panel !== null && 'taskId' in panel && typeof panel.taskId === 'string' ? panel.taskId : null;

