// A tree shape over a parent's when a window of the rows was re-placed among
// itself (a move's read-back puts a list's roots in their new order): only
// the window's positions and the children lists of its parents change.
import { isLive, type TreeTask } from './live';
import { MAX_DEPTH, ReadOnly, type TreeShape } from './tree-shape';

/** The parent's positions with the moved ids at their new places; entries stay in array order. */
class MovedPositions extends ReadOnly<string, number> {
  constructor(
    readonly parent: ReadonlyMap<string, number>,
    readonly moved: ReadonlyMap<string, number>,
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

  // The moved ids hold among themselves the places they held, so the rest keep theirs.
  *entries(): MapIterator<[string, number]> {
    const placed = [...this.moved].sort((a, b) => a[1] - b[1]);
    let k = 0;
    for (const [key, q] of this.parent) {
      if (this.moved.has(key)) continue;
      while (k < placed.length && placed[k][1] < q) yield placed[k++];
      yield [key, q];
    }
    while (k < placed.length) yield placed[k++];
  }
}

class MovedKids extends ReadOnly<string | null, readonly number[]> {
  constructor(
    readonly parent: ReadonlyMap<string | null, readonly number[]>,
    readonly changed: ReadonlyMap<string | null, readonly number[]>,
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
    // Rows that swapped places with siblings leave the parent's positions as they were.
    if (end - start === placed.length && placed.every((q, k) => q === held[start + k])) continue;
    changed.set(parent, [...held.slice(0, start), ...placed, ...held.slice(end)]);
  }
  return movedLayer(shape, live, any, changed);
}

/** Moved ids one layer may hold before the next move stacks a layer of its own. */
const MAX_MOVED = 512;

const merged = <K, V>(held: ReadonlyMap<K, V>, fresh: ReadonlyMap<K, V>) => new Map([...held, ...fresh]);

// Moves one after another fold into the layer below when it is a move's too,
// so a run of moves keeps one layer over the built shape instead of a stack
// that reaches the depth limit and rebuilds every few moves.
function movedLayer(
  shape: TreeShape,
  live: ReadonlyMap<string, number>,
  any: ReadonlyMap<string, number>,
  changed: ReadonlyMap<string | null, readonly number[]>,
): TreeShape {
  const below = shape.live instanceof MovedPositions && shape.any instanceof MovedPositions && shape.kids instanceof MovedKids
    ? { live: shape.live, any: shape.any, kids: shape.kids }
    : null;
  if (below !== null && below.any.moved.size + any.size <= MAX_MOVED) {
    return {
      live: new MovedPositions(below.live.parent, merged(below.live.moved, live)),
      any: new MovedPositions(below.any.parent, merged(below.any.moved, any)),
      kids: new MovedKids(below.kids.parent, merged(below.kids.changed, changed)),
      depth: shape.depth,
    };
  }
  return {
    live: new MovedPositions(shape.live, live),
    any: new MovedPositions(shape.any, any),
    kids: new MovedKids(shape.kids, changed),
    depth: shape.depth + 1,
  };
}
