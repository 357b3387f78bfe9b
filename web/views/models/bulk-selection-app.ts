// The bulk selection moves bound to a window: they read the model and the
// route and write the selection into the window's UI state.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Route } from '../../app/routing/route';
import { bulkTargetIdsOf, selectAllOf, toggledSelection } from './bulk-selection';

export type SelectionState = { readonly route: Route; readonly selectMode: boolean; readonly selection: ReadonlySet<string> };

/** The part of a window's app object these moves use. */
export type BulkSelectionApp = {
  readonly readModel: { get(): WorkspaceModel };
  readonly ui: { getState(): SelectionState; setState(patch: Partial<SelectionState>): void };
  /** Whether the list view hides done tasks ("all" for the all view). */
  hidesDone(listId: string): boolean;
};

/** The list the current route shows, "all" by default. */
export function routeListId(route: Route): string {
  return route.view === 'workspace' && 'list' in route ? route.list : 'all';
}

export function bulkTargetIds(app: BulkSelectionApp): string[] {
  const listId = routeListId(app.ui.getState().route);
  return bulkTargetIdsOf(app.readModel.get(), listId, app.hidesDone(listId));
}

export function toggleBulkSelection(
  app: BulkSelectionApp,
  taskId: string,
  range: boolean,
  visibleIds: readonly string[],
  anchorId: string | null,
): void {
  const { route, selection } = app.ui.getState();
  const next = toggledSelection(app.readModel.get(), selection, { listId: routeListId(route), taskId, range, visibleIds, anchorId });
  if (next !== null) app.ui.setState({ selection: next, selectMode: true });
}

export function selectAllVisible(app: BulkSelectionApp, ids: readonly string[] = bulkTargetIds(app)): void {
  app.ui.setState({ selection: selectAllOf(app.ui.getState().selection, ids), selectMode: true });
}
