// Dropping a task on a sidebar list: which drags a list row takes, and the
// command a drop runs. Only the app's own drag type counts, so a drop from
// another program finds no target.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { ShareRole } from '../../core/access/share-index';
import { wantsCopy, type DragEffectFacts } from '../../ui/dnd/dnd-core';
import { dragItemType } from '../../ui/dnd/drag-engine';
import { listShareRole } from '../models/workspace-lookups';

export type TaskDrag = { readonly taskId: string; readonly sourceListId: string | null };

export type DropVerdict =
  | { readonly take: false; readonly tip: 'lock.lockedHint' | 'dnd.invalidViewOnly' | null }
  | { readonly take: true; readonly effect: 'move' | 'copy' };

export type ListDragFacts = { readonly types: readonly string[]; readonly task: TaskDrag | null; readonly effect: DragEffectFacts };

export type DropTaskArgs = { readonly taskId: string; readonly fromListId: string | null; readonly toListId: string; readonly keep: boolean };

export function listDropVerdict(list: { readonly hidden: boolean; readonly shared: ShareRole | null }, drag: ListDragFacts): DropVerdict {
  if (drag.task === null || !drag.types.includes(dragItemType)) return { take: false, tip: null };
  if (list.hidden) return { take: false, tip: 'lock.lockedHint' };
  if (list.shared === 'viewer') return { take: false, tip: 'dnd.invalidViewOnly' };
  return { take: true, effect: wantsCopy(drag.effect) ? 'copy' : 'move' };
}

/** The "list.dropTask" arguments, or null for a task the window does not know or a drop on its own list without Ctrl. */
export function dropTaskArgs(
  drag: TaskDrag, toListId: string, keep: boolean, known: { taskExists(id: string): boolean; homeListOf(id: string): string | null },
): DropTaskArgs | null {
  if (!known.taskExists(drag.taskId)) return null;
  const fromListId = drag.sourceListId ?? known.homeListOf(drag.taskId);
  if (fromListId === toListId) return null;
  return { taskId: drag.taskId, fromListId, toListId, keep };
}

/**
 * A list as the target of a task drag: whether it takes the drag, and the
 * "list.dropTask" arguments a drop there runs (null when it would change
 * nothing). Null for a list the window does not know.
 */
export function listDropTarget(model: WorkspaceModel, listId: string, drag: ListDragFacts): { readonly verdict: DropVerdict; readonly args: DropTaskArgs | null } | null {
  const entry = model.lists.find((l) => l.list.id === listId);
  if (!entry) return null;
  const verdict = listDropVerdict({ hidden: entry.hidden, shared: listShareRole(model, entry) }, drag);
  if (!verdict.take || drag.task === null) return { verdict, args: null };
  const args = dropTaskArgs(drag.task, listId, verdict.effect === 'copy', {
    taskExists: (t) => model.tasks.some((r) => r.task.id === t),
    homeListOf: (t) => model.tasks.find((r) => r.task.id === t)?.task.listId ?? null,
  });
  return { verdict, args };
}
