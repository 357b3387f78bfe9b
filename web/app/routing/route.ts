// The route record: a place in the main window and what it shows.

export type Panel = { readonly taskId: string };
type Placed = { readonly scope?: string; readonly panel?: Panel };
type Scoped = { readonly scope?: string };

export const calendarPeriods = ['month', 'week', 'day'] as const;
export type CalendarPeriod = (typeof calendarPeriods)[number];
export const boardGroups = ['status', 'priority', 'importance', 'urgency'] as const;
export type BoardGroup = (typeof boardGroups)[number];
export const timelineZooms = ['days', 'weeks', 'months'] as const;
export type TimelineZoom = (typeof timelineZooms)[number];
export const dashboardPeriods = [7, 30, 90] as const;
export type DashboardPeriod = (typeof dashboardPeriods)[number];
export const activityKinds = ['status', 'time', 'edits', 'lists', 'lifecycle', 'comments'] as const;
export type ActivityKind = (typeof activityKinds)[number];
export type ActivityFilter = 'all' | readonly ActivityKind[];

export const settingsSections = [
  'appearance', 'language', 'notifications', 'focus', 'keyboard', 'desktop',
  'ai', 'account', 'data', 'backup', 'security', 'about',
] as const;
export type SettingsSection = (typeof settingsSections)[number];

export const settingsAliases: Readonly<Record<string, SettingsSection>> = Object.freeze({
  general: 'appearance',
  theme: 'appearance',
  system: 'desktop',
  sources: 'data',
  sync: 'data',
  pin: 'security',
  region: 'language',
  shortcuts: 'keyboard',
});

export type ViewOptions = {
  readonly calendar?: { readonly period: CalendarPeriod; readonly date: string };
  readonly board?: { readonly group: BoardGroup };
  readonly timeline?: { readonly zoom?: TimelineZoom; readonly from?: string };
  readonly dashboard?: { readonly period: DashboardPeriod };
  readonly activity?: { readonly filter: ActivityFilter };
};

export type Route =
  | ({ readonly view: 'workspace'; readonly list: string } & Placed)
  | ({ readonly view: 'workspace'; readonly smart: string } & Placed)
  | ({ readonly view: 'upcoming' | 'matrix' } & Placed)
  | ({ readonly view: 'calendar'; readonly options: Required<Pick<ViewOptions, 'calendar'>> } & Placed)
  | ({ readonly view: 'board'; readonly options?: Pick<ViewOptions, 'board'> } & Placed)
  | ({ readonly view: 'timeline'; readonly options?: Pick<ViewOptions, 'timeline'> } & Placed)
  | ({ readonly view: 'dashboard'; readonly options?: Pick<ViewOptions, 'dashboard'> } & Placed)
  | ({ readonly view: 'activity'; readonly options?: Pick<ViewOptions, 'activity'> } & Placed)
  | ({ readonly view: 'settings'; readonly section: SettingsSection } & Scoped)
  | ({ readonly view: 'sharing' | 'templates' | 'about' } & Scoped)
  | { readonly view: 'join'; readonly code: string }
  | { readonly view: 'task'; readonly taskId: string }
  | { readonly view: 'notFound'; readonly path: string };

export type View = Route['view'];

export const mainViews = [
  'workspace', 'upcoming', 'calendar', 'board', 'timeline', 'matrix', 'dashboard', 'activity',
] as const;
export type MainView = (typeof mainViews)[number];
export type MainRoute = Extract<Route, { view: MainView }>;

/** The main views are the only ones that carry a task panel. */
export function isViewRoute(view: string): view is MainView {
  return (mainViews as readonly string[]).includes(view);
}

export function isMainRoute(route: Route): route is MainRoute {
  return isViewRoute(route.view);
}

/** The route's scope, for the views that carry one. */
export function scopeOf(route: Route): string | undefined {
  return 'scope' in route ? route.scope : undefined;
}

export function panelOf(route: Route): Panel | undefined {
  return 'panel' in route ? route.panel : undefined;
}

/** The same route with another scope (none removes it); views without a scope are unchanged. */
export function withScope(route: Route, scope: string | undefined): Route {
  if (route.view === 'join' || route.view === 'task' || route.view === 'notFound') return route;
  const { scope: _old, ...rest } = route;
  return (scope === undefined ? rest : { ...rest, scope }) as Route;
}

/** The same route with another panel (none removes it); only main views take one. */
export function withPanel(route: Route, panel: Panel | undefined): Route {
  if (!isMainRoute(route)) return route;
  const { panel: _old, ...rest } = route;
  return (panel === undefined ? rest : { ...rest, panel }) as Route;
}

/**
 * An activity filter of no kinds means all; panels stay only on main views
 * and only when they name a task.
 */
export function normalizeRoute(route: Route): Route {
  let out: Route = route;
  if (out.view === 'activity' && Array.isArray(out.options?.activity?.filter) && out.options.activity.filter.length === 0) {
    out = { ...out, options: { activity: { filter: 'all' } } };
  }
  const panel = 'panel' in out ? out.panel : undefined;
  if (panel !== undefined && (!isMainRoute(out) || typeof panel?.taskId !== 'string' || panel.taskId === '')) {
    const { panel: _drop, ...rest } = out as MainRoute;
    out = rest as Route;
  }
  return out;
}
