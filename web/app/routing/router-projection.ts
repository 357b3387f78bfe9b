// How the router's place is mirrored into the window's UI store.
import { formatRoute } from './route-path';
import { isMainRoute, panelOf, scopeOf, type Route, type View } from './route';

export type PanelState = 'locked' | 'deleted' | 'noaccess' | 'notfound';

export type ProjectedRoute = { readonly view: string; readonly list?: string };
export type ProjectedPanel =
  | { readonly taskId: string; readonly state?: PanelState | 'loading' | 'offline' }
  | { readonly summary: true }
  | null;

/** The fields of the UI store that the router owns. */
export type RouterFields = {
  route?: ProjectedRoute;
  history?: readonly ProjectedRoute[];
  scope?: string | null;
  panel?: ProjectedPanel;
  panelByView?: Readonly<Record<string, { readonly taskId: string } | null>>;
  calView?: string;
  boardBy?: string;
  zoom?: string;
  period?: string;
  actViewFilter?: string;
};

/** The part of a UI store the router needs; a zustand vanilla store fits. */
export type RouterUiStore<S extends RouterFields = RouterFields> = {
  getState(): S;
  setState(next: S | Partial<S>, replace?: boolean): void;
  subscribe(listener: (state: S) => void): () => void;
};

export type RouterView = {
  readonly current: Route;
  readonly earlier: readonly Route[];
  readonly lastPlaces: ReadonlyMap<View, Route>;
  readonly panelState: PanelState | undefined;
  readonly summary: boolean;
};

const boardByOf = { status: 'status', priority: 'priority', importance: 'imp', urgency: 'urg' } as const;

function workspaceList(route: Route | undefined): string {
  if (route?.view !== 'workspace') return 'all';
  return 'smart' in route ? route.smart : route.list;
}

export function projectRoute(route: Route, lastPlaces: ReadonlyMap<View, Route>): ProjectedRoute {
  switch (route.view) {
    case 'workspace':
      return { view: 'workspace', list: workspaceList(route) };
    case 'settings':
      return { view: `settings:${route.section}` };
    case 'task':
      return { view: 'workspace', list: workspaceList(lastPlaces.get('workspace')) };
    default:
      return { view: route.view };
  }
}

function panelField(view: RouterView): ProjectedPanel {
  const { current } = view;
  if (current.view === 'task') return { taskId: current.taskId, state: 'loading' };
  const panel = panelOf(current);
  if (panel) return view.panelState ? { taskId: panel.taskId, state: view.panelState } : { taskId: panel.taskId };
  return view.summary && isMainRoute(current) ? { summary: true } : null;
}

function optionFields(route: Route): Partial<RouterFields> {
  switch (route.view) {
    case 'calendar':
      return { calView: route.options.calendar.period };
    case 'board':
      return route.options?.board ? { boardBy: boardByOf[route.options.board.group] } : {};
    case 'timeline': {
      const zoom = route.options?.timeline?.zoom;
      return zoom === 'weeks' || zoom === 'months' ? { zoom } : {};
    }
    case 'dashboard':
      return route.options?.dashboard ? { period: String(route.options.dashboard.period) } : {};
    case 'activity': {
      const filter = route.options?.activity?.filter;
      if (filter === undefined) return {};
      return { actViewFilter: filter === 'all' ? 'all' : filter.join(',') };
    }
    default:
      return {};
  }
}

/** Writes the router's fields in one update. */
export function project<S extends RouterFields>(store: RouterUiStore<S>, view: RouterView): void {
  const panelByView: Record<string, { taskId: string } | null> = {};
  for (const [name, place] of view.lastPlaces) {
    const panel = panelOf(place);
    panelByView[name] = panel ? { taskId: panel.taskId } : null;
  }
  const patch: Partial<RouterFields> = {
    route: projectRoute(view.current, view.lastPlaces),
    history: view.earlier.map((r) => projectRoute(r, view.lastPlaces)),
    scope: scopeOf(view.current) ?? null,
    panel: panelField(view),
    panelByView,
    ...optionFields(view.current),
  };
  const zoom = view.current.view === 'timeline' ? view.current.options?.timeline?.zoom : undefined;
  if (zoom === 'days') {
    // The days scale is the default, written as the absence of the field.
    const { zoom: _dropped, ...rest } = { ...store.getState(), ...patch };
    store.setState(rest as S, true);
  } else {
    store.setState(patch as Partial<S>);
  }
}

/** Equal paths mean the same place. */
export const samePlace = (a: Route, b: Route): boolean => formatRoute(a) === formatRoute(b);
