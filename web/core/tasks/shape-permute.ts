// A tree shape over a parent's when a window of the rows was re-placed among
// itself (a move's read-back puts a list's roots in their new order): only
// the window's positions and the children lists of its parents change.
import { isLive, type TreeTask } from './live';
import { MAX_DEPTH, ReadOnly, type TreeShape } from './tree-shape';

/** The parent's positions with the window's ids at their new places; entries stay in array order. */
class MovedPositions extends ReadOnly<string, number> {
  constructor(
    private readonly parent: ReadonlyMap<string, number>,
    private readonly moved: ReadonlyMap<string, number>,
    private readonly from: number,
    private readonly to: number,
  ) {
    super();
  }

  get size(): number {
    return this.parent.size;
  }

  get(key: string): number | undefined {
    return this.moved.get(key) ?? this.parent.get(key);
  }

  has(key: string): boolean {
    return this.parent.has(key);
  }

  *entries(): MapIterator<[string, number]> {
    let placed = false;
    for (const [key, q] of this.parent) {
      if (q < this.from) yield [key, q];
      else if (q >= this.to) {
        if (!placed) yield* this.moved;
        placed = true;
        yield [key, q];
      }
    }
    if (!placed) yield* this.moved;
  }
}

class MovedKids extends ReadOnly<string | null, readonly number[]> {
  constructor(
    private readonly parent: ReadonlyMap<string | null, readonly number[]>,
    private readonly changed: ReadonlyMap<string | null, readonly number[]>,
  ) {
    super();
  }

  get size(): number {
    return this.parent.size;
  }

  get(key: string | null): readonly number[] | undefined {
    return this.changed.get(key) ?? this.parent.get(key);
  }

  has(key: string | null): boolean {
    return this.parent.has(key);
  }

  *entries(): MapIterator<[string | null, readonly number[]]> {
    for (const key of this.parent.keys()) yield [key, this.get(key) as readonly number[]];
  }
}

/** Where the first position not below `q` sits in ascending positions. */
function firstAtOrAfter(positions: readonly number[], q: number): number {
  let lo = 0;
  let hi = positions.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (positions[mid] < q) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * The shape of `next`, whose rows in [from, to) are the rows the shape's
 * array held there, in another order, each id once in the whole array.
 * Null when the stack of shapes is deep.
 */
export function shapeWithPermutedWindow(shape: TreeShape, next: readonly TreeTask[], from: number, to: number): TreeShape | null {
  if (shape.depth >= MAX_DEPTH) return null;
  const live = new Map<string, number>();
  const any = new Map<string, number>();
  const grown = new Map<string | null, number[]>();
  for (let at = from; at < to; at += 1) {
    const row = next[at];
    any.set(row.id, at);
    if (!isLive(row)) continue;
    live.set(row.id, at);
    const parent = row.parentId ?? null;
    const list = grown.get(parent);
    if (list === undefined) grown.set(parent, [at]);
    else list.push(at);
  }
  const changed = new Map<string | null, number[]>();
  for (const [parent, placed] of grown) {
    // Positions are ascending, and the window's own come in order: a splice, not a sort (the roots are many).
    const held = shape.kids.get(parent) ?? [];
    const start = firstAtOrAfter(held, from);
    const end = firstAtOrAfter(held, to);
    changed.set(parent, [...held.slice(0, start), ...placed, ...held.slice(end)]);
  }
  return {
    live: new MovedPositions(shape.live, live, from, to),
    any: new MovedPositions(shape.any, any, from, to),
    kids: new MovedKids(shape.kids, changed),
    depth: shape.depth + 1,
  };
}
