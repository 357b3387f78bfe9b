// A task link resolved to the list that holds the task: the answer replaces
// the task route with that list and its panel, unless a newer link or a move
// in the history came first.
import { normalizeRoute, withPanel, withScope, type Route } from './route';
import type { TaskAccess } from './route-title';
import type { PanelState } from './router-projection';
import type { RouterState } from './router-state';

export type RouterAccess = {
  readonly resolveTask?: (taskId: string, scope: string | undefined) => Promise<TaskAccess> | TaskAccess;
  readonly isLocked?: (route: Route) => boolean;
};

const PANEL_STATES: Record<TaskAccess['kind'], PanelState | undefined> = {
  open: undefined,
  locked: 'locked',
  deleted: 'deleted',
  noAccess: 'noaccess',
  notFound: 'notfound',
};

async function accessOf(access: RouterAccess | undefined, taskId: string, scope: string | undefined): Promise<TaskAccess> {
  try {
    return access?.resolveTask ? await access.resolveTask(taskId, scope) : { kind: 'notFound' };
  } catch {
    return { kind: 'notFound' };
  }
}

function listRouteOf(result: TaskAccess, lastWorkspace: Route | undefined): Route {
  const listId = 'listId' in result ? result.listId : undefined;
  if (listId !== undefined) return { view: 'workspace', list: listId };
  return lastWorkspace ? withPanel(lastWorkspace, undefined) : { view: 'workspace', list: 'all' };
}

export function createTaskResolution(state: RouterState, access: RouterAccess | undefined) {
  let resolution = 0;
  return async function resolveTask(taskId: string, scope: string | undefined): Promise<void> {
    const mine = ++resolution;
    const serial = state.history.currentSerial();
    const result = await accessOf(access, taskId, scope);
    // A newer link or a move in the history wins over this answer.
    if (mine !== resolution || serial !== state.history.currentSerial()) return;
    state.summary = false;
    const route = normalizeRoute(withPanel(withScope(listRouteOf(result, state.lastPlaces.get('workspace')), scope), { taskId }));
    state.history.replace(route);
    state.panelState = PANEL_STATES[result.kind];
    state.remember(route);
    state.changed();
  };
}
