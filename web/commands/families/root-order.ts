// A list's live roots in membership order, kept per link array and tree: a
// reorder replaces a few links in place, so the order of the array it was made
// from is carried over by moving those few instead of sorting the list again.
import { derivationOf } from '../../core/records/derived-rows';
import { linksOfList, type TaskListLink } from '../../core/tasks/link-index';
import { byText } from '../../core/tasks/outline-order';
import { treeIndexOf, treeKeyOf } from '../../core/tasks/tree-index';
import type { DataSnapshot } from '../snapshot';

type Link = TaskListLink & { readonly order: number };
type Tasks = DataSnapshot['tasks'];

/** Root ids in order, with each one's link order beside it. */
interface RootOrder {
  readonly ids: readonly string[];
  readonly orders: readonly number[];
}

// By link array, then by tree key, then by list.
const held = new WeakMap<readonly unknown[], WeakMap<object, Map<string, RootOrder>>>();

/** Replacement hops followed back to a held order. */
const MAX_HOPS = 4;
/** Past this many moved roots a fresh sort is as cheap. */
const MAX_MOVED = 32;

function heldOrder(links: readonly unknown[], key: object, listId: string): RootOrder | undefined {
  return held.get(links)?.get(key)?.get(listId);
}

function hold(links: readonly unknown[], key: object, listId: string, order: RootOrder): void {
  let byKey = held.get(links);
  if (!byKey) held.set(links, (byKey = new WeakMap()));
  let byList = byKey.get(key);
  if (!byList) byKey.set(key, (byList = new Map()));
  byList.set(listId, order);
}

function sorted(links: readonly Link[], tasks: Tasks, listId: string): RootOrder {
  const { byId } = treeIndexOf(tasks);
  const roots = linksOfList(links, listId)
    .filter((m) => byId.get(m.taskId)?.parentId === null)
    .sort((a, b) => a.order - b.order || byText(a.taskId, b.taskId));
  return { ids: roots.map((m) => m.taskId), orders: roots.map((m) => m.order) };
}

/** Where (order, id) goes among the held roots, by the sort's own comparison. */
function insertionPoint(ids: readonly string[], orders: readonly number[], id: string, order: number): number {
  let lo = 0;
  let hi = ids.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const before = (orders[mid] as number) - order || byText(ids[mid] as string, id);
    if (before < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The order of an older link array this one was made from by replacing links
 * in place, with the list's root links whose order changed moved to their new
 * places; undefined when no such order is held or the links changed more.
 */
function carried(links: readonly Link[], tasks: Tasks, key: object, listId: string): RootOrder | undefined {
  const positions = new Set<number>();
  let from: readonly unknown[] = links;
  let base: RootOrder | undefined;
  for (let hop = 0; hop < MAX_HOPS && base === undefined; hop += 1) {
    const note = derivationOf(from);
    if (note?.kind !== 'replaced') return undefined;
    for (const at of note.at) positions.add(at);
    from = note.from;
    base = heldOrder(from, key, listId);
  }
  if (base === undefined) return undefined;
  const older = from as readonly Link[];
  const { byId } = treeIndexOf(tasks);
  const moved = new Map<string, number>();
  for (const at of positions) {
    const was = older[at];
    const now = links[at];
    if (was === now) continue;
    if (was.taskId !== now.taskId || was.listId !== now.listId || moved.has(now.taskId)) return undefined;
    if (now.listId !== listId || was.order === now.order || byId.get(now.taskId)?.parentId !== null) continue;
    moved.set(now.taskId, now.order);
  }
  if (moved.size === 0) return base;
  if (moved.size > MAX_MOVED) return undefined;
  const ids = base.ids.slice();
  const orders = base.orders.slice();
  for (const id of moved.keys()) {
    const at = ids.indexOf(id);
    if (at < 0) return undefined;
    ids.splice(at, 1);
    orders.splice(at, 1);
  }
  // A root held twice in the list: the sort decides.
  for (const id of moved.keys()) if (ids.includes(id)) return undefined;
  for (const [id, order] of moved) {
    const at = insertionPoint(ids, orders, id, order);
    ids.splice(at, 0, id);
    orders.splice(at, 0, order);
  }
  return { ids, orders };
}

/** Ids of the list's live roots in membership order (then task id). */
export function rootOrderOf(snapshot: DataSnapshot, listId: string): string[] {
  const links = snapshot.memberships as readonly Link[];
  const key = treeKeyOf(snapshot.tasks);
  let order = heldOrder(links, key, listId);
  if (order === undefined) {
    order = carried(links, snapshot.tasks, key, listId) ?? sorted(links, snapshot.tasks, listId);
    hold(links, key, listId, order);
  }
  return [...order.ids];
}
