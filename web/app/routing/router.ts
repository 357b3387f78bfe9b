// The navigation service of one window: its history, the last place of
// every view, task links resolved to the list that holds the task, and the
// mirror of the current place in the window's UI store.
import type { I18n } from '../../i18n/i18n';
import { createHistoryStack, type HistoryStack } from './history-stack';
import { isLocalDate } from '../../core/calendar/local-date';
import {
  calendarPeriods, isMainRoute, normalizeRoute, panelOf, scopeOf, withPanel, withScope,
  type CalendarPeriod, type Route, type SettingsSection, type View, type ViewOptions,
} from './route';
import { formatRoute, parseRoute, parseRouteWithSettings } from './route-path';
import { destinationById } from './route-table';
import { renderTitle, routeTitle, type TaskAccess, type TitleDescriptor } from './route-title';
import { project, type PanelState, type RouterFields, type RouterUiStore } from './router-projection';

export type RouterAccess = {
  readonly resolveTask?: (taskId: string, scope: string | undefined) => Promise<TaskAccess> | TaskAccess;
  readonly isLocked?: (route: Route) => boolean;
};

export type RouterOptions<S extends RouterFields> = {
  readonly initial?: Route;
  readonly ui?: RouterUiStore<S>;
  /** Today's local date, for the calendar's default place. */
  readonly today: () => string;
  readonly i18n?: () => I18n | undefined;
  readonly access?: RouterAccess;
  readonly historyMax?: number;
};

export type NavButton = {
  readonly labelKey: string;
  readonly iconKey: string;
  readonly combo: string;
  readonly enabled: boolean;
};

export type KeyLike = { key: string; altKey: boolean; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean };

const OPTION_VIEWS = ['calendar', 'board', 'timeline', 'dashboard', 'activity'] as const;
const PANEL_STATES: Record<TaskAccess['kind'], PanelState | undefined> = {
  open: undefined,
  locked: 'locked',
  deleted: 'deleted',
  noAccess: 'noaccess',
  notFound: 'notfound',
};

export function createRouter<S extends RouterFields>(options: RouterOptions<S>) {
  const history: HistoryStack<Route> = createHistoryStack(
    normalizeRoute(options.initial ?? { view: 'upcoming' }),
    options.historyMax,
  );
  const lastPlaces = new Map<View, Route>();
  const listeners = new Set<() => void>();
  let panelState: PanelState | undefined;
  let summary = false;
  let resolution = 0;
  let settled: Promise<void> = Promise.resolve();

  const current = () => history.current();
  const remember = (route: Route) => lastPlaces.set(route.view, route);

  function changed(): void {
    if (options.ui) {
      const earlier = history.slots().slice(0, history.index()).map((s) => s.entry);
      project(options.ui, { current: current(), earlier, lastPlaces, panelState, summary });
    }
    for (const listener of [...listeners]) listener();
  }

  const stopWatching = options.ui?.subscribe((state) => {
    const panel = state.panel;
    if (panel && 'taskId' in panel) summary = false;
  });

  async function resolveTask(taskId: string, scope: string | undefined): Promise<void> {
    const mine = ++resolution;
    const serial = history.currentSerial();
    let result: TaskAccess;
    try {
      result = options.access?.resolveTask ? await options.access.resolveTask(taskId, scope) : { kind: 'notFound' };
    } catch {
      result = { kind: 'notFound' };
    }
    // A newer link or a move in the history wins over this answer.
    if (mine !== resolution || serial !== history.currentSerial()) return;
    summary = false;
    const listId = 'listId' in result ? result.listId : undefined;
    const lastWorkspace = lastPlaces.get('workspace');
    const base: Route =
      listId !== undefined
        ? { view: 'workspace', list: listId }
        : lastWorkspace
          ? withPanel(lastWorkspace, undefined)
          : { view: 'workspace', list: 'all' };
    const route = normalizeRoute(withPanel(withScope(base, scope), { taskId }));
    history.replace(route);
    panelState = PANEL_STATES[result.kind];
    remember(route);
    changed();
  }

  function navigate(next: Route): void {
    const route = normalizeRoute(next);
    if (panelOf(route)) summary = false;
    const previous = current();
    if (formatRoute(route) === formatRoute(previous)) return;
    if (route.view !== previous.view) remember(previous);
    panelState = undefined;
    history.push(route);
    remember(route);
    changed();
    if (route.view === 'task') settled = resolveTask(route.taskId, scopeOf(previous));
  }

  function replace(next: Route): void {
    const route = normalizeRoute(next);
    if (panelOf(route)) summary = false;
    history.replace(route);
    remember(route);
    changed();
  }

  function defaultRoute(view: View): Route {
    const last = lastPlaces.get(view);
    let route: Route;
    switch (view) {
      case 'settings':
        route = { view: 'settings', section: last?.view === 'settings' ? last.section : 'appearance' };
        break;
      case 'workspace':
        route = last ?? { view: 'workspace', list: 'all' };
        break;
      case 'calendar':
        route = last ?? { view: 'calendar', options: { calendar: { period: 'month', date: options.today() } } };
        break;
      case 'board':
      case 'timeline':
      case 'dashboard':
      case 'activity':
        route = last ?? { view };
        break;
      default:
        route = { view } as Route;
    }
    const scoped = withScope(route, scopeOf(current()));
    return last && panelOf(last) ? withPanel(scoped, panelOf(last)) : withPanel(scoped, undefined);
  }

  function routeForPath(text: string): Route {
    const parsed = parseRouteWithSettings(text);
    if (parsed.view !== 'notFound') return parsed;
    const cleaned = '/' + (text.split('#')[0] ?? '').replace(/^\/+/, '');
    const mark = cleaned.indexOf('?');
    const path = (mark < 0 ? cleaned : cleaned.slice(0, mark)).replace(/\/+$/, '');
    const calendarLink = path.startsWith('/calendar/') ? calendarOfLink(path) : null;
    if (path !== '/calendar' && path !== '/workspace' && calendarLink === null) return parsed;
    const query = new URLSearchParams(mark < 0 ? '' : cleaned.slice(mark + 1));
    // The query's project and task are checked by parsing them on a plain view.
    const placed = parseRoute(`/upcoming${mark < 0 ? '' : cleaned.slice(mark)}`);
    let route = calendarLink ?? defaultRoute(path === '/calendar' ? 'calendar' : 'workspace');
    if (query.has('project')) route = withScope(route, scopeOf(placed));
    if (query.has('task')) route = withPanel(route, panelOf(placed));
    return route;
  }

  /** A calendar link whose period or date does not read: the default period, or today. */
  function calendarOfLink(path: string): Route | null {
    const [period, date, ...rest] = path.split('/').slice(2);
    if (rest.length > 0) return null;
    const known = (calendarPeriods as readonly string[]).includes(period ?? '') ? (period as CalendarPeriod) : 'month';
    return { view: 'calendar', options: { calendar: { period: known, date: isLocalDate(date) ? date : options.today() } } };
  }

  function move(direction: 'back' | 'forward'): boolean {
    const old = current();
    const next = direction === 'back' ? history.back() : history.forward();
    if (next === undefined) return false;
    if (next.view !== old.view) {
      remember(old);
      remember(next);
    }
    if (panelOf(next)) summary = false;
    panelState = undefined;
    changed();
    return true;
  }

  function openSummary(): void {
    summary = true;
    const now = current();
    if (isMainRoute(now)) {
      replace(withPanel(now, undefined));
      return;
    }
    const earlier = history.slots().slice(0, history.index()).map((s) => s.entry).reverse().find(isMainRoute);
    navigate(earlier ? withPanel(earlier, undefined) : defaultRoute('upcoming'));
  }

  function title(state?: string): TitleDescriptor {
    const now = current();
    return routeTitle(now, {
      state: now.view === 'task' ? 'loading' : (state ?? 'ready'),
      locked: panelState === 'locked' || (options.access?.isLocked?.(now) ?? false),
    });
  }

  function lastPlace(): Route {
    const slots = history.slots().slice(0, history.index() + 1).reverse();
    const found = slots.find((s) => !['notFound', 'task', 'join'].includes(s.entry.view));
    return found ? withPanel(found.entry, undefined) : { view: 'upcoming' };
  }

  remember(current());
  changed();

  return {
    get current() { return current(); },
    get path() { return formatRoute(current()); },
    history,
    get canBack() { return history.canBack(); },
    get canForward() { return history.canForward(); },
    get settled() { return settled; },
    navigate,
    replace,
    async openPath(text: string): Promise<void> {
      navigate(routeForPath(text));
      await settled;
    },
    go(id: string): boolean {
      const destination = destinationById(id);
      if (destination.host === 'panel') {
        openSummary();
        return true;
      }
      if (destination.host !== 'view' || destination.view === undefined) return false;
      navigate(defaultRoute(destination.view));
      return true;
    },
    openTask(taskId: string): void {
      const now = current();
      navigate(withPanel(isMainRoute(now) ? now : defaultRoute('upcoming'), { taskId }));
    },
    openSummary,
    closePanel(): void {
      if (summary) {
        summary = false;
        changed();
        return;
      }
      const now = current();
      if (panelOf(now)) navigate(withPanel(now, undefined));
    },
    setScope(scope: string | undefined): void {
      navigate(withScope(current(), scope));
    },
    setOptions(byView: ViewOptions): void {
      const now = current();
      const view = now.view;
      if (!(OPTION_VIEWS as readonly string[]).includes(view)) return;
      const entry = byView[view as (typeof OPTION_VIEWS)[number]];
      if (entry === undefined) return;
      replace({ ...now, options: { [view]: entry } } as Route);
    },
    openSettings(section: SettingsSection): void {
      const scope = scopeOf(current());
      navigate(scope === undefined ? { view: 'settings', section } : { view: 'settings', section, scope });
    },
    back: () => move('back'),
    forward: () => move('forward'),
    handleKey(event: KeyLike, context: { inTimelineItem?: boolean } = {}): boolean {
      if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey || context.inTimelineItem) return false;
      // Read left to right whatever the layout direction.
      if (event.key === 'ArrowLeft') return move('back');
      if (event.key === 'ArrowRight') return move('forward');
      return false;
    },
    handleMouseButton(button: number): boolean {
      if (button === 3) return move('back');
      if (button === 4) return move('forward');
      return false;
    },
    get backButton(): NavButton {
      return { labelKey: 'common.back', iconKey: 'nav.back', combo: 'Alt+ArrowLeft', enabled: history.canBack() };
    },
    get forwardButton(): NavButton {
      return { labelKey: 'common.forward', iconKey: 'nav.forward', combo: 'Alt+ArrowRight', enabled: history.canForward() };
    },
    title,
    documentTitle(state?: string): string {
      const i18n = options.i18n?.();
      if (!i18n) throw new Error('router: documentTitle needs the i18n instance');
      return renderTitle(title(state), i18n);
    },
    lastPlace,
    launchEntry(path: string, last: Route | undefined): Route {
      if (last && (path === '' || path === '/' || path.startsWith('/?'))) return withPanel(last, undefined);
      return routeForPath(path);
    },
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      stopWatching?.();
      listeners.clear();
    },
  };
}

export type Router = ReturnType<typeof createRouter>;
