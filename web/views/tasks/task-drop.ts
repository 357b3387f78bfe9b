// A task row dropped on a list elsewhere (the sidebar): whether the list takes
// it, and the move (or, with Ctrl, the added membership) it runs.
import { roleOfList } from '../../core/access/share-index';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { RunOutcome } from '../../commands/run-types';
import type { TaskDragData } from '../../ui/dnd/task-drag';
import { rowsById } from '../models/view-index';
import { runViewCommand, type ViewApp } from './view-actions';

export type ListDrop = TaskDragData & { readonly toListId: string; readonly keep: boolean };

/**
 * Null when the list takes the task, else the tip that says why not: an unknown
 * or view-only task, a hidden or view-only list; "ignore" for a list that is
 * gone or already holds the task.
 */
export function listDropRefusal(model: WorkspaceModel, drop: ListDrop): string | null {
  const row = rowsById(model).get(drop.taskId);
  if (row === undefined) return 'task.notFoundTitle';
  if (row.access === 'viewer') return 'dnd.invalidViewOnly';
  const list = model.lists.find((l) => l.list.id === drop.toListId);
  // A list deleted while the drag was on its way takes nothing, quietly.
  if (list === undefined) return 'ignore';
  if (list.hidden) return 'lock.lockedHint';
  if (roleOfList(drop.toListId, model.access.shares) === 'viewer') return 'dnd.invalidViewOnly';
  if (row.task.parentId !== null) return 'task.inheritsLists';
  return row.listIds.includes(drop.toListId) ? 'ignore' : null;
}

/** Runs the drop when the list takes it; a refusal shows its tip, a drop on its own list does nothing. */
export async function dropTaskOnList(app: ViewApp, model: WorkspaceModel, drop: ListDrop): Promise<RunOutcome | null> {
  const refusal = listDropRefusal(model, drop);
  if (refusal === 'ignore') return null;
  if (refusal !== null) {
    app.feedback.toast({ tone: 'info', key: refusal });
    return null;
  }
  return runViewCommand(app, 'list.dropTask', { taskId: drop.taskId, fromListId: drop.fromListId, toListId: drop.toListId, keep: drop.keep });
}
