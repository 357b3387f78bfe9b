// The order a full read of the store gives the task array: each live list in
// list order, its roots in the list's order, each root followed by its live
// descendants depth first in sibling order; then every row not reached, in
// sibling order. A read-back of some rows re-places them the same way.
import { carryPermutation, markOutlined } from './tree-index';

type Stamped = { readonly id: string; readonly order: number; readonly createdAt: string; readonly deletedAt: string | null };
type OutlineTask = Stamped & { readonly parentId: string | null };
type ListLink = { readonly taskId: string; readonly listId: string; readonly order: number };

const MAX_DEPTH = 256;

/** Ids and stamps in code-unit order, the tie-break of every stored order. */
export const byText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Order, then creation time, then id: the store's sibling order. */
export function bySibling(a: Stamped, b: Stamped): number {
  return a.order - b.order || byText(a.createdAt, b.createdAt) || byText(a.id, b.id);
}

function rootsInOrder<T extends OutlineTask>(live: ReadonlyMap<string, T>, links: readonly ListLink[], lists: readonly Stamped[]): T[] {
  const liveLists = new Map(lists.filter((l) => l.deletedAt === null).map((l) => [l.id, l]));
  const rooted: { list: Stamped; order: number; task: T }[] = [];
  for (const m of links) {
    const list = liveLists.get(m.listId);
    const task = live.get(m.taskId);
    if (list !== undefined && task !== undefined && task.parentId === null) rooted.push({ list, order: m.order, task });
  }
  rooted.sort((a, b) => bySibling(a.list, b.list) || a.order - b.order || bySibling(a.task, b.task));
  return rooted.map((r) => r.task);
}

/** The tasks in the order a full read gives them, from the held links and lists. */
export function outlineOrder<T extends OutlineTask>(tasks: readonly T[], links: readonly ListLink[], lists: readonly Stamped[]): readonly T[] {
  const live = new Map<string, T>();
  const children = new Map<string, T[]>();
  for (const t of tasks) {
    if (t.deletedAt !== null || live.has(t.id)) continue;
    live.set(t.id, t);
    if (t.parentId === null) continue;
    const kids = children.get(t.parentId);
    if (kids === undefined) children.set(t.parentId, [t]);
    else kids.push(t);
  }
  for (const kids of children.values()) kids.sort(bySibling);
  const seen = new Set<string>();
  const out: T[] = [];
  const visit = (task: T, depth: number) => {
    if (seen.has(task.id)) return;
    seen.add(task.id);
    out.push(task);
    if (depth < MAX_DEPTH) for (const kid of children.get(task.id) ?? []) visit(kid, depth + 1);
  };
  for (const root of rootsInOrder(live, links, lists)) visit(root, 0);
  out.push(...tasks.filter((t) => !seen.has(t.id)).sort(bySibling));
  // Rows already in place keep the array, and with it its index; a few re-placed rows carry it.
  if (out.every((t, at) => t === tasks[at])) {
    markOutlined(tasks);
    return tasks;
  }
  carryPermutation(tasks, out);
  markOutlined(out);
  return out;
}
