// The index of a task array's tree, held as positions (tree-shape.ts) so
// that an array derived by replacing rows in place (an edit, a status change,
// a read-back) or by inserting one (a creation) keeps its parent's index
// instead of walking all tasks again.
import { noteInserted, noteReplaced } from '../records/derived-rows';
import { isLive, type TreeTask } from './live';
import { shapeWithPermutedWindow } from './shape-permute';
import { carrySplitInsert, carrySplitPermute, carrySplitReplace, splits } from './task-split';
import { shapeWithInserted } from './shape-insert';
import { buildShape, ReadOnly, type TreeShape } from './tree-shape';

export { splitTasks, type TaskSplit } from './task-split';

export interface TreeIndex<T extends TreeTask> {
  /** Live tasks by id; the first occurrence of an id wins. */
  byId: ReadonlyMap<string, T>;
  /** For each parent id (null for roots), its live children in array order. */
  children: ReadonlyMap<string | null, readonly T[]>;
}

// One shape per task array; an array must not be mutated after it is indexed.
const shapes = new WeakMap<readonly TreeTask[], TreeShape>();
const indexes = new WeakMap<readonly TreeTask[], TreeIndex<TreeTask>>();
// Arrays whose live rows have the same ids and parents share one key.
const treeKeys = new WeakMap<readonly TreeTask[], object>();

/**
 * A key the array shares with the arrays it was carried from or to while no
 * live row changed its id, parent or liveness (edits, re-placed windows), so
 * what depends only on the tree can be kept across them.
 */
export function treeKeyOf(tasks: readonly TreeTask[]): object {
  let key = treeKeys.get(tasks);
  if (key === undefined) treeKeys.set(tasks, (key = {}));
  return key;
}

// Rows already looked up by id, shared by arrays holding the very same rows re-placed among themselves.
const rowMemos = new WeakMap<readonly TreeTask[], Map<string, TreeTask | undefined>>();

/**
 * The live row with this id, as `treeIndexOf(tasks).byId` gives it; kept
 * across the arrays a move's re-placed window makes, whose rows are the same
 * objects, so a walk over a long list's rows after each move finds them again
 * without the index.
 */
export function liveRowOf<T extends TreeTask>(tasks: readonly T[], id: string): T | undefined {
  let memo = rowMemos.get(tasks);
  if (memo === undefined) rowMemos.set(tasks, (memo = new Map()));
  if (memo.has(id)) return memo.get(id) as T | undefined;
  const row = treeIndexOf(tasks).byId.get(id);
  memo.set(id, row);
  return row;
}

function carryTreeKey(prev: readonly TreeTask[], next: readonly TreeTask[]): void {
  const key = treeKeys.get(prev);
  if (key !== undefined) treeKeys.set(next, key);
}

function shapeOf(tasks: readonly TreeTask[]): TreeShape {
  let shape = shapes.get(tasks);
  if (shape === undefined) {
    shape = buildShape(tasks);
    shapes.set(tasks, shape);
  }
  return shape;
}

/** A read-only map whose values are rows of the array at the positions it holds. */
class RowsAt<K, V> extends ReadOnly<K, V> {
  constructor(
    private readonly at: ReadonlyMap<K, number>,
    private readonly row: (at: number) => V,
  ) {
    super();
  }

  get size(): number {
    return this.at.size;
  }

  get(key: K): V | undefined {
    const at = this.at.get(key);
    return at === undefined ? undefined : this.row(at);
  }

  has(key: K): boolean {
    return this.at.has(key);
  }

  *entries(): MapIterator<[K, V]> {
    for (const [key, at] of this.at) yield [key, this.row(at)];
  }

  // Without the generators: a walk over every task is a hot path of the list views.
  override forEach(visit: (value: V, key: K, map: ReadonlyMap<K, V>) => void): void {
    this.at.forEach((at, key) => visit(this.row(at), key, this));
  }
}

export function treeIndexOf<T extends TreeTask>(tasks: readonly T[]): TreeIndex<T> {
  const held = indexes.get(tasks);
  if (held) return held as unknown as TreeIndex<T>;
  const shape = shapeOf(tasks);
  // Each parent's rows are made once, when first asked for.
  const rowsOf = new Map<string | null, readonly T[]>();
  const childrenAt = new Map<string | null, number>();
  const parents: (string | null)[] = [];
  for (const parent of shape.kids.keys()) {
    childrenAt.set(parent, parents.length);
    parents.push(parent);
  }
  const childRows = (at: number): readonly T[] => {
    const parent = parents[at];
    let rows = rowsOf.get(parent);
    if (rows === undefined) {
      rows = (shape.kids.get(parent) as readonly number[]).map((i) => tasks[i]);
      rowsOf.set(parent, rows);
    }
    return rows;
  };
  const index: TreeIndex<T> = {
    byId: new RowsAt(shape.live, (at) => tasks[at]),
    children: new RowsAt(childrenAt, childRows),
  };
  indexes.set(tasks, index as unknown as TreeIndex<TreeTask>);
  return index;
}

/** Where the first row with this id sits (the first live one when `live`); -1 when none. */
export function positionOf(tasks: readonly TreeTask[], id: string, live = false): number {
  const shape = shapeOf(tasks);
  return (live ? shape.live : shape.any).get(id) ?? -1;
}

/** Where the live children of this parent sit, in array order. */
export function childPositions(tasks: readonly TreeTask[], parentId: string): readonly number[] {
  return shapeOf(tasks).kids.get(parentId) ?? [];
}

// Arrays known to hold their rows in the order a full read gives them.
const outlined = new WeakSet<readonly TreeTask[]>();

/** The array holds its rows in full-read order (an outline walk or a window re-placed from such an array made it). */
export function markOutlined(tasks: readonly TreeTask[]): void {
  outlined.add(tasks);
}

export function isOutlined(tasks: readonly TreeTask[]): boolean {
  return outlined.has(tasks);
}

type Placed = TreeTask & { readonly createdAt?: string };

// A row keeps its place in the outline when its parent, order and creation stay.
const samePlace = (a: Placed, b: Placed) => sameSpot(a, b) && a.order === b.order && a.createdAt === b.createdAt;

/** The array has an index already, so lookups through it cost no walk. */
export function isIndexed(tasks: readonly TreeTask[]): boolean {
  return shapes.has(tasks);
}

/** No id is held by two rows. */
export function idsUnique(tasks: readonly TreeTask[]): boolean {
  return shapeOf(tasks).any.size === tasks.length;
}

const sameSpot = (a: TreeTask, b: TreeTask) =>
  a.id === b.id && (a.parentId ?? null) === (b.parentId ?? null) && isLive(a) === isLive(b);

/**
 * `next` is `prev` with the rows at `changed` replaced: when each keeps its
 * id, parent and liveness, `next` takes `prev`'s shape as it is.
 */
export function carryTreeIndex(prev: readonly TreeTask[], next: readonly TreeTask[], changed: Iterable<number>): void {
  const shape = shapes.get(prev);
  if (shape === undefined || prev.length !== next.length || shapes.has(next)) return;
  const positions = [...changed];
  for (const at of positions) if (!sameSpot(prev[at], next[at])) return;
  shapes.set(next, shape);
  carryTreeKey(prev, next);
  if (outlined.has(prev) && positions.every((at) => samePlace(prev[at], next[at]))) outlined.add(next);
  const split = splits.get(prev);
  if (split !== undefined) splits.set(next, carrySplitReplace(split, next, positions));
}

/** `next` is `prev` with one row inserted at `at`: it takes a shape stacked on `prev`'s. */
export function carryInsert(prev: readonly TreeTask[], next: readonly TreeTask[], at: number): void {
  const shape = shapes.get(prev);
  if (shape === undefined || next.length !== prev.length + 1 || shapes.has(next)) return;
  const stacked = shapeWithInserted(shape, at, next[at]);
  if (stacked === null) return;
  shapes.set(next, stacked);
  const split = splits.get(prev);
  if (split !== undefined) splits.set(next, carrySplitInsert(split, next, at));
}

/** Past this many re-placed rows a fresh build is cheaper than the overlay. */
const MAX_WINDOW = 1024;

/**
 * `next` holds `prev`'s rows with those of one window re-placed among
 * themselves (a move's read-back): it takes a shape over `prev`'s. Rows
 * outside [start, end) must be `prev`'s.
 */
export function carryPermutation(prev: readonly TreeTask[], next: readonly TreeTask[], start = 0, end = prev.length): void {
  const shape = shapes.get(prev);
  if (shape === undefined || prev.length !== next.length || shapes.has(next) || shape.any.size !== prev.length) return;
  // The caller may name the window; the rows outside it are the same objects.
  let from = start;
  while (from < end && prev[from] === next[from]) from += 1;
  let to = end;
  while (to > from && prev[to - 1] === next[to - 1]) to -= 1;
  if (to - from > MAX_WINDOW) return;
  const held = new Set(prev.slice(from, to));
  for (let at = from; at < to; at += 1) if (!held.has(next[at])) return;
  const moved = shapeWithPermutedWindow(shape, next, from, to);
  if (moved === null) return;
  shapes.set(next, moved);
  carryTreeKey(prev, next);
  const memo = rowMemos.get(prev);
  if (memo !== undefined) rowMemos.set(next, memo);
  const split = splits.get(prev);
  if (split !== undefined) splits.set(next, carrySplitPermute(split, next, from, to));
}

/** A copy with `row` inserted at `at`; the index carries over. */
export function insertAt<T extends TreeTask>(rows: readonly T[], at: number, row: T): T[] {
  const out = rows.slice();
  out.splice(at, 0, row);
  carryInsert(rows, out, at);
  noteInserted(rows, out, at);
  return out;
}

/**
 * A copy of the rows with the rows of these ids changed, found through the
 * index, which the copy keeps; the rows themselves when no id is there.
 */
export function replaceById<T extends TreeTask>(rows: readonly T[], ids: Iterable<string>, change: (row: T) => T): readonly T[] {
  // Copied at the first row found: a move that re-parents nothing costs no copy of every row.
  let out: T[] | null = null;
  const changed: number[] = [];
  const { any } = shapeOf(rows);
  const replace = (at: number) => {
    out ??= rows.slice();
    out[at] = change(out[at]);
    changed.push(at);
  };
  for (const id of ids) {
    const at = any.get(id);
    if (at === undefined) continue;
    replace(at);
    // Later rows with the same id change too, as a scan would change them.
    if (!idsUnique(rows)) for (let k = at + 1; k < rows.length; k += 1) if (rows[k].id === id) replace(k);
  }
  if (out === null) return rows;
  carryTreeIndex(rows, out, changed);
  noteReplaced(rows, out, changed);
  return out;
}
