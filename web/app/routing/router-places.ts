// The places a window's router opens on request: a destination by id, a task
// in the current view, the summary panel, settings, a view's options, and
// the place to return to or to start from.
import { isMainRoute, panelOf, scopeOf, withPanel, withScope, type Route, type SettingsSection, type View, type ViewOptions } from './route';
import { destinationById } from './route-table';
import type { RouterMoves } from './router-moves';
import type { RouterState } from './router-state';

const OPTION_VIEWS = ['calendar', 'board', 'timeline', 'dashboard', 'activity'] as const;

export type PlaceRoutes = { defaultRoute(view: View): Route; routeForPath(text: string): Route };

export function createRouterPlaces(state: RouterState, moves: RouterMoves, routes: PlaceRoutes) {
  const { navigate, replace } = moves;
  const { defaultRoute } = routes;
  function openSummary(): void {
    state.summary = true;
    const now = state.current();
    if (isMainRoute(now)) return replace(withPanel(now, undefined));
    const earlier = state.earlier().reverse().find(isMainRoute);
    navigate(earlier ? withPanel(earlier, undefined) : defaultRoute('upcoming'));
  }
  return {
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
      const now = state.current();
      navigate(withPanel(isMainRoute(now) ? now : defaultRoute('upcoming'), { taskId }));
    },
    openSummary,
    closePanel(): void {
      if (state.summary) {
        state.summary = false;
        state.changed();
        return;
      }
      const now = state.current();
      if (panelOf(now)) navigate(withPanel(now, undefined));
    },
    setScope: (scope: string | undefined): void => navigate(withScope(state.current(), scope)),
    setOptions(byView: ViewOptions): void {
      const now = state.current();
      const view = now.view;
      if (!(OPTION_VIEWS as readonly string[]).includes(view)) return;
      const entry = byView[view as (typeof OPTION_VIEWS)[number]];
      if (entry === undefined) return;
      replace({ ...now, options: { [view]: entry } } as Route);
    },
    openSettings(section: SettingsSection): void {
      const scope = scopeOf(state.current());
      navigate(scope === undefined ? { view: 'settings', section } : { view: 'settings', section, scope });
    },
    lastPlace(): Route {
      const slots = state.history.slots().slice(0, state.history.index() + 1).reverse();
      const found = slots.find((s) => !['notFound', 'task', 'join'].includes(s.entry.view));
      return found ? withPanel(found.entry, undefined) : { view: 'upcoming' };
    },
    launchEntry(path: string, last: Route | undefined): Route {
      if (last && (path === '' || path === '/' || path.startsWith('/?'))) return withPanel(last, undefined);
      return routes.routeForPath(path);
    },
  };
}
