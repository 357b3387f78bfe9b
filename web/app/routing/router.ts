// The navigation service of one window: its history, the last place of
// every view, task links resolved to the list that holds the task, and the
// mirror of the current place in the window's UI store.
import type { I18n } from '../../i18n/i18n';
import { scopeOf, type Route, type View } from './route';
import { formatRoute } from './route-path';
import { defaultRouteOf, routeForPath } from './route-defaults';
import { renderTitle, routeTitle, type TitleDescriptor } from './route-title';
import { createRouterMoves, type RouterMoves } from './router-moves';
import { createRouterPlaces } from './router-places';
import type { RouterFields, RouterUiStore } from './router-projection';
import { createRouterState, type RouterState } from './router-state';
import { createTaskResolution, type RouterAccess } from './task-resolution';

export type { RouterAccess } from './task-resolution';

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

/** Back and forward from the keyboard, the mouse's side buttons and the toolbar. */
function routerInput(state: RouterState, move: RouterMoves['move']) {
  return {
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
    backButton: (): NavButton => ({ labelKey: 'common.back', iconKey: 'nav.back', combo: 'Alt+ArrowLeft', enabled: state.history.canBack() }),
    forwardButton: (): NavButton => ({ labelKey: 'common.forward', iconKey: 'nav.forward', combo: 'Alt+ArrowRight', enabled: state.history.canForward() }),
  };
}

/** The current place's title, as a descriptor and as the window's document title. */
function routerTitles<S extends RouterFields>(state: RouterState, options: RouterOptions<S>) {
  function title(status?: string): TitleDescriptor {
    const now = state.current();
    return routeTitle(now, {
      state: now.view === 'task' ? 'loading' : (status ?? 'ready'),
      locked: state.panelState === 'locked' || (options.access?.isLocked?.(now) ?? false),
    });
  }
  return {
    title,
    documentTitle(status?: string): string {
      const i18n = options.i18n?.();
      if (!i18n) throw new Error('router: documentTitle needs the i18n instance');
      return renderTitle(title(status), i18n);
    },
  };
}

export function createRouter<S extends RouterFields>(options: RouterOptions<S>) {
  const state = createRouterState(options.initial, options.ui, options.historyMax);
  const moves = createRouterMoves(state, createTaskResolution(state, options.access));
  const defaultRoute = (view: View) => defaultRouteOf(view, state.lastPlaces.get(view), scopeOf(state.current()), options.today);
  const pathRoute = (text: string) => routeForPath(text, defaultRoute, options.today);
  const places = createRouterPlaces(state, moves, { defaultRoute, routeForPath: pathRoute });
  const input = routerInput(state, moves.move);
  const { history } = state;
  const { navigate, replace } = moves;
  state.remember(state.current());
  state.changed();

  return {
    get current() { return state.current(); },
    get path() { return formatRoute(state.current()); },
    history,
    get canBack() { return history.canBack(); },
    get canForward() { return history.canForward(); },
    get settled() { return moves.settled(); },
    navigate,
    replace,
    async openPath(text: string): Promise<void> {
      navigate(pathRoute(text));
      await moves.settled();
    },
    ...places,
    back: input.back,
    forward: input.forward,
    handleKey: input.handleKey,
    handleMouseButton: input.handleMouseButton,
    get backButton(): NavButton { return input.backButton(); },
    get forwardButton(): NavButton { return input.forwardButton(); },
    ...routerTitles(state, options),
    subscribe: state.subscribe,
    dispose: state.dispose,
  };
}

export type Router = ReturnType<typeof createRouter>;
