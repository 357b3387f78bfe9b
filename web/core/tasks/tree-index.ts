// The index of a task array's tree, held as positions so that an array
// derived by replacing rows in place (an edit, a status change, a read-back)
// shares its parent's index instead of walking all tasks again.
import { isLive, type TreeTask } from './live';

export interface TreeIndex<T extends TreeTask> {
  /** Live tasks by id; the first occurrence of an id wins. */
  byId: ReadonlyMap<string, T>;
  /** For each parent id (null for roots), its live children in array order. */
  children: ReadonlyMap<string | null, readonly T[]>;
}

/** Where the rows sit: depends only on each row's id, parent and liveness. */
interface TreeShape {
  /** Live ids, first occurrence. */
  readonly live: Map<string, number>;
  /** Every id, live or not, first occurrence. */
  readonly any: Map<string, number>;
  readonly kids: Map<string | null, number[]>;
}

// One shape per task array; an array must not be mutated after it is indexed.
const shapes = new WeakMap<readonly TreeTask[], TreeShape>();
const indexes = new WeakMap<readonly TreeTask[], TreeIndex<TreeTask>>();

function shapeOf(tasks: readonly TreeTask[]): TreeShape {
  const held = shapes.get(tasks);
  if (held) return held;
  const live = new Map<string, number>();
  const any = new Map<string, number>();
  const kids = new Map<string | null, number[]>();
  for (let at = 0; at < tasks.length; at += 1) {
    const task = tasks[at];
    if (!any.has(task.id)) any.set(task.id, at);
    if (!isLive(task) || live.has(task.id)) continue;
    live.set(task.id, at);
    const parent = task.parentId ?? null;
    const list = kids.get(parent);
    if (list) list.push(at);
    else kids.set(parent, [at]);
  }
  const shape = { live, any, kids };
  shapes.set(tasks, shape);
  return shape;
}

/** A read-only map whose values are rows of the array at the positions the shape holds. */
class RowsAt<K, V> implements ReadonlyMap<K, V> {
  constructor(
    private readonly at: ReadonlyMap<K, number>,
    private readonly row: (at: number) => V,
  ) {}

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

  keys(): MapIterator<K> {
    return this.at.keys();
  }

  *values(): MapIterator<V> {
    for (const at of this.at.values()) yield this.row(at);
  }

  *entries(): MapIterator<[K, V]> {
    for (const [key, at] of this.at) yield [key, this.row(at)];
  }

  [Symbol.iterator](): MapIterator<[K, V]> {
    return this.entries();
  }

  forEach(visit: (value: V, key: K, map: ReadonlyMap<K, V>) => void): void {
    for (const [key, value] of this.entries()) visit(value, key, this);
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
      rows = (shape.kids.get(parent) as number[]).map((i) => tasks[i]);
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
  const split = splits.get(prev);
  if (split !== undefined) splits.set(next, carrySplit(split, next, positions));
}

/** The live rows and the deleted rows of a task array, each in array order. */
export interface TaskSplit<T> {
  readonly live: readonly T[];
  readonly deleted: readonly T[];
  /** For each position, its place in `live` or in `deleted`. */
  readonly placeAt: Int32Array;
}

const splits = new WeakMap<readonly TreeTask[], TaskSplit<TreeTask>>();

/** The array's live and deleted rows; an array edited in place reuses its parent's with the rows replaced. */
export function splitTasks<T extends TreeTask>(tasks: readonly T[]): TaskSplit<T> {
  const held = splits.get(tasks);
  if (held) return held as unknown as TaskSplit<T>;
  const live: T[] = [];
  const deleted: T[] = [];
  const placeAt = new Int32Array(tasks.length);
  for (let at = 0; at < tasks.length; at += 1) {
    const task = tasks[at];
    const side = isLive(task) ? live : deleted;
    placeAt[at] = side.length;
    side.push(task);
  }
  const split = { live, deleted, placeAt };
  splits.set(tasks, split as unknown as TaskSplit<TreeTask>);
  return split;
}

function carrySplit(split: TaskSplit<TreeTask>, next: readonly TreeTask[], changed: readonly number[]): TaskSplit<TreeTask> {
  let live: TreeTask[] | null = null;
  let deleted: TreeTask[] | null = null;
  for (const at of changed) {
    const row = next[at];
    if (isLive(row)) (live ??= split.live.slice())[split.placeAt[at]] = row;
    else (deleted ??= split.deleted.slice())[split.placeAt[at]] = row;
  }
  return { live: live ?? split.live, deleted: deleted ?? split.deleted, placeAt: split.placeAt };
}

/**
 * A copy of the rows with the rows of these ids changed, found through the
 * index, which the copy keeps; the rows themselves when no id is there.
 */
export function replaceById<T extends TreeTask>(rows: readonly T[], ids: Iterable<string>, change: (row: T) => T): readonly T[] {
  const out = rows.slice();
  const changed: number[] = [];
  const { any } = shapeOf(rows);
  for (const id of ids) {
    const at = any.get(id);
    if (at === undefined) continue;
    out[at] = change(out[at]);
    changed.push(at);
    // Later rows with the same id change too, as a scan would change them.
    if (!idsUnique(rows)) for (let k = at + 1; k < rows.length; k += 1) if (rows[k].id === id) {
      out[k] = change(out[k]);
      changed.push(k);
    }
  }
  if (changed.length === 0) return rows;
  carryTreeIndex(rows, out, changed);
  return out;
}
