// Where the rows of a task array sit: live ids, every id and each parent's
// live children, as positions. A shape depends only on each row's id, parent
// and liveness, so arrays edited in place share one; an array with one row
// inserted gets a thin shape over its parent's that shifts the positions.
import { isLive, type TreeTask } from './live';

export interface TreeShape {
  /** Live ids, first occurrence, in array order. */
  readonly live: ReadonlyMap<string, number>;
  /** Every id, live or not, first occurrence, in array order. */
  readonly any: ReadonlyMap<string, number>;
  readonly kids: ReadonlyMap<string | null, readonly number[]>;
  /** Inserted shapes stacked over the built one. */
  readonly depth: number;
}

/** Past this many stacked inserts a fresh build is cheaper than the lookups. */
export const MAX_DEPTH = 16;

export function buildShape(tasks: readonly TreeTask[]): TreeShape {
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
  return { live, any, kids, depth: 0 };
}

const shift = (q: number, at: number) => (q >= at ? q + 1 : q);

/** Read-only map pieces shared by the shifted maps below. */
export abstract class ReadOnly<K, V> implements ReadonlyMap<K, V> {
  abstract get size(): number;
  abstract get(key: K): V | undefined;
  abstract has(key: K): boolean;
  abstract entries(): MapIterator<[K, V]>;

  *keys(): MapIterator<K> {
    for (const [key] of this.entries()) yield key;
  }

  *values(): MapIterator<V> {
    for (const [, value] of this.entries()) yield value;
  }

  [Symbol.iterator](): MapIterator<[K, V]> {
    return this.entries();
  }

  forEach(visit: (value: V, key: K, map: ReadonlyMap<K, V>) => void): void {
    for (const [key, value] of this.entries()) visit(value, key, this);
  }
}

/** The parent's positions moved past an insert at `at`, plus the inserted id when it is new. */
class ShiftedPositions extends ReadOnly<string, number> {
  constructor(
    private readonly parent: ReadonlyMap<string, number>,
    private readonly at: number,
    private readonly id: string | null,
  ) {
    super();
  }

  get size(): number {
    return this.parent.size + (this.id === null ? 0 : 1);
  }

  get(key: string): number | undefined {
    if (key === this.id) return this.at;
    const q = this.parent.get(key);
    return q === undefined ? undefined : shift(q, this.at);
  }

  has(key: string): boolean {
    return key === this.id || this.parent.has(key);
  }

  *entries(): MapIterator<[string, number]> {
    let placed = this.id === null;
    for (const [key, q] of this.parent) {
      const moved = shift(q, this.at);
      if (!placed && moved > this.at) {
        placed = true;
        yield [this.id as string, this.at];
      }
      yield [key, moved];
    }
    if (!placed) yield [this.id as string, this.at];
  }
}

/** The parent's children moved past an insert at `at`, with the inserted row among its parent's when it is live. */
class ShiftedKids extends ReadOnly<string | null, readonly number[]> {
  private readonly made = new Map<string | null, readonly number[]>();

  constructor(
    private readonly parent: ReadonlyMap<string | null, readonly number[]>,
    private readonly at: number,
    /** Undefined when the inserted row is not a live child of anything. */
    private readonly under: string | null | undefined,
  ) {
    super();
  }

  get size(): number {
    return this.parent.size + (this.under !== undefined && !this.parent.has(this.under) ? 1 : 0);
  }

  get(key: string | null): readonly number[] | undefined {
    const held = this.made.get(key);
    if (held !== undefined) return held;
    const base = this.parent.get(key);
    if (base === undefined && key !== this.under) return undefined;
    const out = (base ?? []).map((q) => shift(q, this.at));
    if (key === this.under) {
      let slot = out.length;
      while (slot > 0 && out[slot - 1] > this.at) slot -= 1;
      out.splice(slot, 0, this.at);
    }
    this.made.set(key, out);
    return out;
  }

  has(key: string | null): boolean {
    return key === this.under || this.parent.has(key);
  }

  *entries(): MapIterator<[string | null, readonly number[]]> {
    for (const key of this.parent.keys()) yield [key, this.get(key) as readonly number[]];
    if (this.under !== undefined && !this.parent.has(this.under)) yield [this.under, this.get(this.under) as readonly number[]];
  }
}

/** The shape after `row` is inserted at `at`; null when its id is already held or the stack is deep. */
export function shapeWithInsert(shape: TreeShape, at: number, row: TreeTask): TreeShape | null {
  if (shape.depth >= MAX_DEPTH || shape.any.has(row.id)) return null;
  const live = isLive(row);
  return {
    live: new ShiftedPositions(shape.live, at, live ? row.id : null),
    any: new ShiftedPositions(shape.any, at, row.id),
    kids: new ShiftedKids(shape.kids, at, live ? (row.parentId ?? null) : undefined),
    depth: shape.depth + 1,
  };
}
