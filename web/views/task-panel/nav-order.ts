// The order previous and next walk: the task rows drawn in the main area,
// else the outline of the task's root list, depth first.
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Task } from '../../core/records/records';
import { rowsById } from '../models/view-index';

// Side panels and the sidebar draw rows too; only the main area's count.
const OUTSIDE_MAIN = 'aside, .side-panel, .app-panel, [role="dialog"]';

/** Task ids carried by elements (rows, cards, chips) inside a main element and outside side panels, each once, in document order. */
export function drawnTaskIds(root: ParentNode): string[] {
  const seen = new Set<string>();
  for (const el of root.querySelectorAll<HTMLElement>('main [data-task], main [data-task-id]')) {
    const id = el.dataset.task ?? el.dataset.taskId;
    if (!id || seen.has(id) || el.closest(OUTSIDE_MAIN)) continue;
    seen.add(id);
  }
  return [...seen];
}

const byOrder = (a: Task, b: Task) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);

/** The depth-first outline of the first list of the task's root: root tasks by list order, each followed by its subtasks. */
export function outlineOrder(model: WorkspaceModel, taskId: string): string[] {
  const rows = rowsById(model);
  const row = rows.get(taskId);
  if (!row) return [];
  const listId = model.rootListIds.get(row.rootId)?.[0] ?? rows.get(row.rootId)?.task.listId;
  const placed = listId === undefined ? undefined : model.taskOrderByList.get(listId);
  if (!placed) return [];
  const children = new Map<string, Task[]>();
  for (const r of model.tasks) {
    const parent = r.task.parentId;
    if (parent === null) continue;
    const kids = children.get(parent);
    if (kids) kids.push(r.task);
    else children.set(parent, [r.task]);
  }
  const roots = [...placed.entries()].sort((a, b) => a[1] - b[1] || (a[0] < b[0] ? -1 : 1)).map(([id]) => id);
  const out: string[] = [];
  const seen = new Set<string>();
  const visit = (id: string) => {
    // A parent loop in stored data must not walk forever.
    if (seen.has(id)) return;
    seen.add(id);
    out.push(id);
    for (const kid of [...(children.get(id) ?? [])].sort(byOrder)) visit(kid.id);
  };
  for (const id of roots) if (rows.has(id)) visit(id);
  return out;
}

/** The neighbour of a task in an order, or null at either end or when the task is not in it. */
export function neighbourIn(order: readonly string[], taskId: string, step: -1 | 1): string | null {
  const at = order.indexOf(taskId);
  if (at < 0) return null;
  return order[at + step] ?? null;
}

/** Where previous or next leads: the drawn rows when the task is among them, else its outline. */
export function stepTarget(drawn: readonly string[], outline: () => readonly string[], taskId: string, step: -1 | 1): string | null {
  if (drawn.includes(taskId)) return neighbourIn(drawn, taskId, step);
  return neighbourIn(outline(), taskId, step);
}

/** The drawn task focus moves to when a subtree goes: the next one outside it, else the previous one. */
export function focusAfterRemoval(drawn: readonly string[], taskId: string, subtree: ReadonlySet<string>): string | null {
  const at = drawn.indexOf(taskId);
  if (at < 0) return null;
  const after = drawn.slice(at + 1).find((id) => !subtree.has(id));
  if (after !== undefined) return after;
  return [...drawn.slice(0, at)].reverse().find((id) => !subtree.has(id)) ?? null;
}
