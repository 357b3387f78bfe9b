// A move's read-back re-places only the roots it touched: the window of the
// task array from the first touched root to the end of the last one's
// subtree is put in outline order on its own, and kept only when it still
// fits between its neighbours. Anything it cannot vouch for answers null, and
// the caller walks the whole outline instead.
import { bySibling, outlineOrder } from './outline-order';
import { carryPermutation, childPositions, idsUnique, isIndexed, isOutlined, markOutlined, positionOf } from './tree-index';
import { linksOfList, linksOfTask } from './link-index';
import { noteReplaced, positionsBetween, replacementsBetween } from '../records/derived-rows';

type Stamped = { readonly id: string; readonly order: number; readonly createdAt: string; readonly deletedAt: string | null };
type OutlineTask = Stamped & { readonly parentId: string | null };
type ListLink = { readonly taskId: string; readonly listId: string; readonly order: number };

/** What a move changed: the tasks it re-read and the lists whose memberships it re-read. */
export type OutlineTouch = { readonly taskIds: ReadonlySet<string>; readonly listIds: ReadonlySet<string> };

const MAX_DEPTH = 256;

type Place = { readonly list: Stamped; readonly order: number };

/** Where a root is first reached: its earliest live list, then its order there; null when no live list holds it. */
function placeOf(links: readonly ListLink[], lists: ReadonlyMap<string, Stamped>, id: string): Place | null {
  let best: Place | null = null;
  for (const m of linksOfTask(links, id)) {
    const list = lists.get(m.listId);
    if (list === undefined) continue;
    const place = { list, order: m.order };
    if (best === null || bySibling(list, best.list) < 0 || (list === best.list && m.order < best.order)) best = place;
  }
  return best;
}

const byPlace = (a: { place: Place; task: Stamped }, b: { place: Place; task: Stamped }) =>
  bySibling(a.place.list, b.place.list) || a.place.order - b.place.order || bySibling(a.task, b.task);

/**
 * The tasks whose links in these lists differ between the two arrays, read
 * from the positions their notes say were replaced (a reorder's few links);
 * null when no note says, and the lists are walked instead.
 */
function changedLinksOf(before: readonly ListLink[], links: readonly ListLink[], listIds: ReadonlySet<string>): string[] | null {
  const positions = before === links ? [] : positionsBetween(before, links);
  if (positions === null) return null;
  const out: string[] = [];
  for (const at of positions) {
    const was = before[at];
    const now = links[at];
    if (was === now || (was.taskId === now.taskId && was.listId === now.listId && was.order === now.order)) continue;
    if (listIds.has(was.listId)) out.push(was.taskId);
    if (listIds.has(now.listId)) out.push(now.taskId);
  }
  return out;
}

/** The roots whose place or subtree the move changed, by id. */
function touchedRoots<T extends OutlineTask>(
  rowOf: (id: string) => T | undefined,
  was: (id: string) => T | undefined,
  links: readonly ListLink[],
  before: readonly ListLink[],
  touch: OutlineTouch,
): Set<string> | null {
  const out = new Set<string>();
  const climb = (read: (id: string) => T | undefined, id: string) => {
    let row = read(id);
    for (let depth = 0; row !== undefined && row.parentId !== null; depth += 1) {
      if (depth > MAX_DEPTH) return false;
      row = read(row.parentId);
    }
    if (row !== undefined) out.add(row.id);
    return true;
  };
  for (const id of touch.taskIds) if (!climb(rowOf, id) || !climb(was, id)) return null;
  const noted = touch.listIds.size === 0 ? null : changedLinksOf(before, links, touch.listIds);
  if (noted !== null) {
    for (const id of noted) out.add(id);
    return out;
  }
  for (const listId of touch.listIds) {
    const held = new Map(linksOfList(before, listId).map((m) => [m.taskId, m]));
    for (const m of linksOfList(links, listId)) {
      if (held.get(m.taskId)?.order !== m.order) out.add(m.taskId);
      held.delete(m.taskId);
    }
    for (const id of held.keys()) out.add(id);
  }
  return out;
}

/**
 * The tasks in full-read order when `tasks` is `prev` (indexed, known to be
 * in that order) with only the touched rows replaced in place; null when the
 * window cannot show it is enough. `shown` (an array the window may already
 * have been placed into, as a move's paint does) is given back itself when it
 * holds that order.
 */
export function outlineWindow<T extends OutlineTask>(
  prev: readonly T[],
  tasks: readonly T[],
  links: readonly ListLink[],
  before: readonly ListLink[],
  lists: readonly Stamped[],
  touch: OutlineTouch,
  shown?: readonly T[],
): readonly T[] | null {
  if (!isOutlined(prev) || !isIndexed(prev) || prev.length !== tasks.length || !idsUnique(prev)) return null;
  const at = (id: string) => positionOf(prev, id);
  const rowOf = (id: string) => {
    const q = at(id);
    return q >= 0 && tasks[q].id === id ? tasks[q] : undefined;
  };
  const roots = touchedRoots(rowOf, (id) => prev[at(id)], links, before, touch);
  if (roots === null) return null;
  if (roots.size === 0) return outlinedAs(tasks);
  let lo = tasks.length;
  let hi = -1;
  for (const id of [...roots, ...touch.taskIds]) {
    const q = at(id);
    if (q < 0 || tasks[q].id !== id) return null;
    lo = Math.min(lo, q);
    hi = Math.max(hi, q);
  }
  hi += 1;
  while (hi < tasks.length && tasks[hi].deletedAt === null && tasks[hi].parentId !== null) hi += 1;
  const liveLists = new Map(lists.filter((l) => l.deletedAt === null).map((l) => [l.id, l]));
  const placed = placeWindow(prev, tasks, links, liveLists, lo, hi);
  if (placed === null || !fitsBetween(tasks, links, liveLists, lo, hi, placed)) return null;
  if (placed.every((t, k) => t === tasks[lo + k])) return outlinedAs(tasks);
  if (shown !== undefined && holdsPlaced(tasks, shown, lo, placed)) return outlinedAs(shown);
  const out = tasks.slice();
  for (let k = 0; k < placed.length; k += 1) out[lo + k] = placed[k];
  carryPermutation(tasks, out, lo, hi);
  // Readers holding `tasks` compare the window only.
  noteReplaced(tasks, out, Array.from({ length: hi - lo }, (_, k) => lo + k));
  return outlinedAs(out);
}

/** `shown` differs from `tasks` only inside the window (by its notes), and holds the placed rows there. */
function holdsPlaced<T>(tasks: readonly T[], shown: readonly T[], lo: number, placed: readonly T[]): boolean {
  if (shown.length !== tasks.length) return false;
  const steps = replacementsBetween(tasks, shown);
  const hi = lo + placed.length;
  if (steps === null || steps.some((step) => step.some((at) => at < lo || at >= hi))) return false;
  return placed.every((t, k) => shown[lo + k] === t);
}

function outlinedAs<T extends OutlineTask>(tasks: readonly T[]): readonly T[] {
  markOutlined(tasks);
  return tasks;
}

/** The window's rows in outline order: whole subtrees under reached roots, or null. */
function placeWindow<T extends OutlineTask>(
  prev: readonly T[],
  tasks: readonly T[],
  links: readonly ListLink[],
  lists: ReadonlyMap<string, Stamped>,
  lo: number,
  hi: number,
): T[] | null {
  const inWindow = new Map<string, T>();
  for (let q = lo; q < hi; q += 1) {
    const t = tasks[q];
    if (t.deletedAt !== null) return null;
    inWindow.set(t.id, t);
    // A child left outside the window would move with its parent.
    for (const kid of childPositions(prev, t.id)) if (kid < lo || kid >= hi) return null;
  }
  const children = new Map<string, T[]>();
  const rooted: { place: Place; task: T }[] = [];
  for (const t of inWindow.values()) {
    if (t.parentId === null) {
      const place = placeOf(links, lists, t.id);
      if (place === null) return null;
      rooted.push({ place, task: t });
    } else {
      if (!inWindow.has(t.parentId)) return null;
      const kids = children.get(t.parentId);
      if (kids === undefined) children.set(t.parentId, [t]);
      else kids.push(t);
    }
  }
  for (const kids of children.values()) kids.sort(bySibling);
  rooted.sort(byPlace);
  const out: T[] = [];
  const visit = (task: T, depth: number): boolean => {
    out.push(task);
    if (depth >= MAX_DEPTH) return (children.get(task.id) ?? []).length === 0;
    return (children.get(task.id) ?? []).every((kid) => visit(kid, depth + 1));
  };
  for (const r of rooted) if (!visit(r.task, 0)) return null;
  // A parent loop leaves rows unreached; the full walk sends them to the end.
  return out.length === hi - lo ? out : null;
}

/** The window's first root comes after the root before it, its last root before the row after it. */
function fitsBetween<T extends OutlineTask>(
  tasks: readonly T[],
  links: readonly ListLink[],
  lists: ReadonlyMap<string, Stamped>,
  lo: number,
  hi: number,
  placed: readonly T[],
): boolean {
  const keyed = (task: T) => {
    const place = placeOf(links, lists, task.id);
    return place === null ? null : { place, task };
  };
  const first = keyed(placed[0]);
  let lastRoot = placed[0];
  for (const t of placed) if (t.parentId === null) lastRoot = t;
  const last = keyed(lastRoot);
  if (first === null || last === null) return false;
  let q = lo - 1;
  while (q >= 0 && tasks[q].parentId !== null) q -= 1;
  if (q >= 0) {
    const before = tasks[q].deletedAt === null ? keyed(tasks[q]) : null;
    if (before === null || byPlace(before, first) >= 0) return false;
  } else if (lo > 0) return false;
  if (hi >= tasks.length) return true;
  const next = tasks[hi];
  // A row no list reaches starts the tail, which comes after every reached root.
  const after = next.deletedAt === null ? keyed(next) : null;
  return after === null || byPlace(last, after) < 0;
}

/** The full-read order, through the window when it holds and the whole outline otherwise. */
export function outlineOrderAfterMove<T extends OutlineTask>(
  prev: readonly T[],
  tasks: readonly T[],
  links: readonly ListLink[],
  before: readonly ListLink[],
  lists: readonly Stamped[],
  touch: OutlineTouch,
  shown?: readonly T[],
): readonly T[] {
  return outlineWindow(prev, tasks, links, before, lists, touch, shown) ?? outlineOrder(tasks, links, lists);
}
