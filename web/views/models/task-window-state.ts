// What a task window (or the panel) can show for a task: the editor, or why
// not: deleted, locked, no access, not found.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';

export type GoneKind = 'deleted' | 'locked' | 'noaccess' | 'notfound';

export type TaskWindowState =
  | { readonly kind: GoneKind; readonly taskId: string; readonly title: string | null; readonly canUndo: boolean }
  | { readonly kind: 'editor'; readonly taskId: string; readonly title: string; readonly readonly: boolean };

/** The last row the window knew of the task, deleted ones included. */
export type LastRow = { readonly title: string; readonly listId: string; readonly deletedAt?: string | null };

const VISIBILITY: Readonly<Record<string, GoneKind>> = { deleted: 'deleted', locked: 'locked', noAccess: 'noaccess' };

function listLocked(model: WorkspaceModel, listIds: readonly string[]): boolean {
  return listIds.some((id) => (model.lists.find((l) => l.list.id === id)?.lock ?? 'none') !== 'none');
}

function gone(kind: GoneKind, taskId: string, title: string | null, unlockedList: boolean): TaskWindowState {
  // Only a deleted task in a list that is not locked names itself and offers undo.
  const named = kind === 'deleted' && unlockedList && title !== null;
  return { kind, taskId, title: named ? title : null, canUndo: named };
}

export type TaskWindowInput = {
  readonly model: WorkspaceModel;
  readonly taskId: string;
  /** The outcome of the last attempt to show the task, when it said why not. */
  readonly given?: GoneKind | null;
  readonly last?: LastRow | null;
};

export function taskWindowState({ model, taskId, given, last }: TaskWindowInput): TaskWindowState {
  const row = model.access.rows.get(taskId);
  const lists = row ? [...row.listIds, row.task.listId] : last ? [last.listId] : [];
  const unlockedList = !listLocked(model, lists);
  const title = row?.task.title ?? last?.title ?? null;
  if (given) return gone(given, taskId, title, unlockedList);
  if (!row) {
    const appLocked = model.hasPin && !model.unlocked;
    if (last && !unlockedList && appLocked) return gone('locked', taskId, null, false);
    if (last && (last.deletedAt ?? null) !== null) return gone('deleted', taskId, last.title, unlockedList);
    return gone('notfound', taskId, null, false);
  }
  const hidden = VISIBILITY[row.visibility];
  if (hidden) return gone(hidden, taskId, title, unlockedList);
  return { kind: 'editor', taskId, title: row.task.title, readonly: row.access === 'viewer' };
}
