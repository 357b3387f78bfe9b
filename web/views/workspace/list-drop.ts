// Dropping a task on a sidebar list: which drags a list row takes, and the
// command a drop runs. Only the app's own drag type counts, so a drop from
// another program finds no target.
import type { ShareRole } from '../../core/access/share-index';
import { wantsCopy, type DragEffectFacts } from '../../ui/dnd/dnd-core';
import { dragItemType } from '../../ui/dnd/use-drag-reorder';

export type TaskDrag = { readonly taskId: string; readonly sourceListId: string | null };

export type DropVerdict =
  | { readonly take: false; readonly tip: 'lock.lockedHint' | 'dnd.invalidViewOnly' | null }
  | { readonly take: true; readonly effect: 'move' | 'copy' };

export function listDropVerdict(
  list: { readonly hidden: boolean; readonly shared: ShareRole | null },
  drag: { readonly types: readonly string[]; readonly task: TaskDrag | null; readonly effect: DragEffectFacts },
): DropVerdict {
  if (drag.task === null || !drag.types.includes(dragItemType)) return { take: false, tip: null };
  if (list.hidden) return { take: false, tip: 'lock.lockedHint' };
  if (list.shared === 'viewer') return { take: false, tip: 'dnd.invalidViewOnly' };
  return { take: true, effect: wantsCopy(drag.effect) ? 'copy' : 'move' };
}

/** The "list.dropTask" arguments, or null for a task the window does not know or a drop on its own list without Ctrl. */
export function dropTaskArgs(
  drag: TaskDrag, toListId: string, keep: boolean, known: { taskExists(id: string): boolean; homeListOf(id: string): string | null },
): { taskId: string; fromListId: string | null; toListId: string; keep: boolean } | null {
  if (!known.taskExists(drag.taskId)) return null;
  const fromListId = drag.sourceListId ?? known.homeListOf(drag.taskId);
  if (fromListId === toListId) return null;
  return { taskId: drag.taskId, fromListId, toListId, keep };
}
