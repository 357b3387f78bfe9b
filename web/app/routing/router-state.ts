// What one window's router holds: its history, the last place of every view,
// the open panel's access state and the summary flag, mirrored into the
// window's UI store and announced to listeners on every change.
import { createHistoryStack, type HistoryStack } from './history-stack';
import { normalizeRoute, type Route, type View } from './route';
import { project, type PanelState, type RouterFields, type RouterUiStore } from './router-projection';

export type RouterState = {
  readonly history: HistoryStack<Route>;
  readonly lastPlaces: Map<View, Route>;
  panelState: PanelState | undefined;
  summary: boolean;
  current(): Route;
  remember(route: Route): void;
  /** The places before the current one, oldest first. */
  earlier(): Route[];
  changed(): void;
  subscribe(listener: () => void): () => void;
  dispose(): void;
};

export function createRouterState<S extends RouterFields>(initial: Route | undefined, ui: RouterUiStore<S> | undefined, historyMax?: number): RouterState {
  const history = createHistoryStack(normalizeRoute(initial ?? { view: 'upcoming' }), historyMax);
  const lastPlaces = new Map<View, Route>();
  const listeners = new Set<() => void>();
  const earlier = () => history.slots().slice(0, history.index()).map((s) => s.entry);
  const state: RouterState = {
    history,
    lastPlaces,
    panelState: undefined,
    summary: false,
    current: () => history.current(),
    remember: (route) => void lastPlaces.set(route.view, route),
    earlier,
    changed(): void {
      if (ui) project(ui, { current: history.current(), earlier: earlier(), lastPlaces, panelState: state.panelState, summary: state.summary });
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    dispose(): void {
      stopWatching?.();
      listeners.clear();
    },
  };
  const stopWatching = ui?.subscribe((uiState) => {
    const panel = uiState.panel;
    if (panel && 'taskId' in panel) state.summary = false;
  });
  return state;
}
