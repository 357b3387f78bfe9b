// The router's view of the read model: where a task link leads, and whether
// a workspace route shows a list the locked session hides.
import type { ReadModel } from '../../commands/read-model/read-model';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Route } from './route';
import { resolveTaskAccess, type TaskAccess, type TaskAccessRow } from './route-title';
import type { RouterAccess } from './task-resolution';

export function taskAccessRow(model: WorkspaceModel, taskId: string): TaskAccessRow | undefined {
  const row = model.access.rows.get(taskId);
  if (!row) return undefined;
  const root = model.access.rows.get(row.rootId);
  const firstListId = row.listIds[0];
  const rootListId = root?.listIds[0] ?? root?.task.listId;
  return {
    visibility: row.visibility,
    ...(firstListId !== undefined ? { firstListId } : {}),
    ...(rootListId !== undefined ? { rootListId } : {}),
  };
}

/** Resolves once the read model has loaded or its refetch failed. */
function loadedOrFailed(readModel: Pick<ReadModel, 'store'>): Promise<void> {
  const done = () => {
    const { loaded, error } = readModel.store.getState();
    return loaded || error;
  };
  if (done()) return Promise.resolve();
  return new Promise((resolve) => {
    const stop = readModel.store.subscribe(() => {
      if (!done()) return;
      stop();
      resolve();
    });
  });
}

export function readModelAccess(readModel: Pick<ReadModel, 'store' | 'get'>, hasStore: boolean): RouterAccess {
  return {
    async resolveTask(taskId: string): Promise<TaskAccess> {
      // Without a store nothing will ever load, so answer from what there is.
      if (hasStore) await loadedOrFailed(readModel);
      return resolveTaskAccess(taskAccessRow(readModel.get(), taskId));
    },
    isLocked: (route: Route) =>
      route.view === 'workspace' && 'list' in route && readModel.get().lists.some((entry) => entry.list.id === route.list && entry.hidden),
  };
}
