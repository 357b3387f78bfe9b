// The open task's subtask card: its direct children as flat rows, their
// progress, the completion policy, the list outline moves run in, read-only.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { liveChildrenOf } from '../../core/tasks/tree';
import type { MenuEntry } from '../../ui/kit/menu-model';
import type { ListTreeRow } from '../list/list-tree';
import { taskCardOf, type CardContext } from '../models/task-card';
import { rowsById, visibleTasks } from '../models/view-index';
import { taskMenuItems } from '../tasks/task-menu';

export type SubtaskCard = {
  readonly parentId: string;
  readonly title: string;
  /** The list of the task's root, where outline moves happen; null when it has none shown. */
  readonly listId: string | null;
  readonly children: readonly ListTreeRow[];
  readonly progress: { readonly done: number; readonly total: number } | null;
  readonly autoComplete: boolean;
  readonly readonly: boolean;
};

export function subtaskCardOf(context: CardContext, taskId: string): SubtaskCard | null {
  const { model } = context;
  const rows = rowsById(model);
  const row = rows.get(taskId);
  if (!row) return null;
  const kids = [...liveChildrenOf(visibleTasks(model), taskId)].sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : 1));
  const children: ListTreeRow[] = [];
  for (const kid of kids) {
    const kidRow = rows.get(kid.id);
    if (kidRow) children.push({ task: taskCardOf(kidRow, context), depth: 0, parentId: taskId, expanded: false });
  }
  const done = children.filter((c) => c.task.status === 'done').length;
  return {
    parentId: taskId,
    title: row.task.title,
    listId: rootListOf(model, row.rootId),
    children,
    progress: children.length === 0 ? null : { done, total: children.length },
    autoComplete: row.task.autoComplete,
    readonly: row.access === 'viewer',
  };
}

function rootListOf(model: WorkspaceModel, rootId: string): string | null {
  return model.rootListIds.get(rootId)?.[0] ?? rowsById(model).get(rootId)?.task.listId ?? null;
}

/** A child's menu: the task menu of a subtask, whose first child cannot indent. */
export function subtaskMenuItems(row: ListTreeRow, siblings: readonly ListTreeRow[], windows: boolean): MenuEntry[] {
  const at = siblings.findIndex((s) => s.task.id === row.task.id);
  const first = at === 0;
  const items = taskMenuItems({
    id: row.task.id, readonly: row.task.readonly, windows, done: row.task.status === 'done', timerRunning: row.task.timer !== null,
    topLevel: false, sorted: false, unordered: false, first, last: at === siblings.length - 1,
  });
  return items.map((e) => (first && typeof e === 'object' && 'act' in e && e.act === 'indent' ? { ...e, disabled: true } : e));
}
