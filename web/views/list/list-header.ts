// The list header model: a list's head with its open outline rows, as a
// window that shows one list draws them.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Task } from '../../core/records/records';
import { listHeadOf, type ListHead, type ListHeadFacts } from '../models/list-head';
import { rowsById, viewIndex, visibleTasks } from '../models/view-index';
import { listTreeModel, type ListTreeInput, type ListTreeModel, type ListTreeRow } from './list-tree';

export type ListHeaderModel =
  | Exclude<ListHead, { kind: 'list' }>
  | ({ readonly kind: 'list' } & ListHeadFacts & {
    readonly rows: readonly ListTreeRow[];
    readonly openCount: number;
    readonly firstOpenId: string | null;
    /** The whole outline the rows come from, for a window that draws the list body itself. */
    readonly tree: ListTreeModel;
  });

export type ListHeaderInput = Omit<ListTreeInput, 'view'>;

// Ids of the tasks with an open task somewhere below them; a stored cycle is walked once.
function withOpenBelow(model: WorkspaceModel): Set<string> {
  const byId = rowsById(model);
  const out = new Set<string>();
  for (const task of visibleTasks(model)) {
    if (task.status === 'done') continue;
    const seen = new Set<string>([task.id]);
    for (let at: Task | undefined = byId.get(task.parentId ?? '')?.task; at !== undefined && !seen.has(at.id); at = byId.get(at.parentId ?? '')?.task) {
      seen.add(at.id);
      out.add(at.id);
    }
  }
  return out;
}

/** The head, and for a shown list its open outline rows: done rows stay only while they linger or have open tasks below. */
export function listHeaderModel(input: ListHeaderInput): ListHeaderModel {
  const head = listHeadOf(input.model, input.listId);
  if (head.kind !== 'list') return head;
  const tree = listTreeModel(input);
  const lingering = input.lingering ?? new Set<string>();
  const openBelow = withOpenBelow(input.model);
  const rows = [...tree.open, ...tree.done].filter((r) => r.task.status !== 'done' || lingering.has(r.task.id) || openBelow.has(r.task.id));
  const openCount = viewIndex(input.model, input).get(input.listId)?.open ?? 0;
  return { ...head, rows, openCount, firstOpenId: rows[0]?.task.id ?? null, tree };
}
