// Which view a task opens in.
import type { TaskRow } from '../../commands/read-model/workspace-model';
import { dueDateOf } from '../../core/tasks/due';
import { scopeOf, type Route } from '../../app/routing/route';

function belongsTo(route: Route, row: TaskRow): boolean {
  const { task } = row;
  switch (route.view) {
    case 'workspace':
      return 'list' in route && (route.list === 'all' || row.listIds.includes(route.list));
    case 'upcoming':
      return dueDateOf(task) !== null && task.status !== 'done';
    case 'calendar':
    case 'timeline':
      return dueDateOf(task) !== null || (task.startDate ?? null) !== null;
    case 'board':
      return task.parentId === null;
    default:
      return false;
  }
}

/** The current route with the task's panel when the task belongs there, else its first list's page. */
export function taskRoute(route: Route, row: TaskRow): Route {
  const panel = { taskId: row.task.id };
  // Only the main views pass belongsTo, and each of them carries a panel.
  if (belongsTo(route, row)) return { ...route, panel } as Route;
  const scope = scopeOf(route);
  return { view: 'workspace', list: row.listIds[0] ?? row.task.listId, panel, ...(scope === undefined ? {} : { scope }) };
}

export function listRoute(route: Route, listId: string): Route {
  const scope = scopeOf(route);
  return { view: 'workspace', list: listId, ...(scope === undefined ? {} : { scope }) };
}
