// The router's three ways of changing place: a new entry, a replaced one, and
// a step back or forward in the history. A task link starts its resolution.
import { normalizeRoute, panelOf, scopeOf, type Route } from './route';
import { formatRoute } from './route-path';
import type { RouterState } from './router-state';

export type RouterMoves = {
  navigate(next: Route): void;
  replace(next: Route): void;
  move(direction: 'back' | 'forward'): boolean;
  /** Settles when the last task link has been resolved. */
  settled(): Promise<void>;
};

export function createRouterMoves(state: RouterState, resolveTask: (taskId: string, scope: string | undefined) => Promise<void>): RouterMoves {
  let settled: Promise<void> = Promise.resolve();
  return {
    navigate(next) {
      const route = normalizeRoute(next);
      if (panelOf(route)) state.summary = false;
      const previous = state.current();
      if (formatRoute(route) === formatRoute(previous)) return;
      if (route.view !== previous.view) state.remember(previous);
      state.panelState = undefined;
      state.history.push(route);
      state.remember(route);
      state.changed();
      if (route.view === 'task') settled = resolveTask(route.taskId, scopeOf(previous));
    },
    replace(next) {
      const route = normalizeRoute(next);
      if (panelOf(route)) state.summary = false;
      state.history.replace(route);
      state.remember(route);
      state.changed();
    },
    move(direction) {
      const old = state.current();
      const next = direction === 'back' ? state.history.back() : state.history.forward();
      if (next === undefined) return false;
      if (next.view !== old.view) {
        state.remember(old);
        state.remember(next);
      }
      if (panelOf(next)) state.summary = false;
      state.panelState = undefined;
      state.changed();
      return true;
    },
    settled: () => settled,
  };
}
