// A tree shape over a parent's after rows were inserted one at a time (a
// run of creations and their read-backs): one layer holds every insert
// since that parent, so the run neither stacks layers nor rebuilds the
// shape until the inserts grow to a share of the rows.
import { isLive, type TreeTask } from './live';
import { MAX_DEPTH, ReadOnly, type TreeShape } from './tree-shape';

type InsertedRow = { readonly id: string; readonly live: boolean; readonly parent: string | null };

/**
 * The inserted rows in array order; `before[i]` is how many of the parent's
 * rows come before the i-th, so it sits at `before[i] + i`.
 */
class Inserts {
  readonly index: ReadonlyMap<string, number>;
  readonly parents: ReadonlySet<string | null>;
  readonly liveCount: number;

  constructor(
    readonly before: readonly number[],
    readonly rows: readonly InsertedRow[],
  ) {
    this.index = new Map(rows.map((row, i) => [row.id, i]));
    this.parents = new Set(rows.filter((row) => row.live).map((row) => row.parent));
    this.liveCount = rows.filter((row) => row.live).length;
  }

  positionOf(i: number): number {
    return this.before[i] + i;
  }

  /** Where the parent's row at `q` sits now: after every insert placed before it. */
  shifted(q: number): number {
    let low = 0;
    let high = this.before.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (this.before[mid] <= q) low = mid + 1;
      else high = mid;
    }
    return q + low;
  }

  /** How many inserted rows sit before position `at`. */
  countBefore(at: number): number {
    let low = 0;
    let high = this.before.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (this.positionOf(mid) < at) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  with(at: number, row: InsertedRow): Inserts {
    const c = this.countBefore(at);
    const before = [...this.before.slice(0, c), at - c, ...this.before.slice(c)];
    const rows = [...this.rows.slice(0, c), row, ...this.rows.slice(c)];
    return new Inserts(before, rows);
  }
}

/** The parent's positions moved past the inserts, with the inserted ids (live ones only when `liveOnly`). */
class InsertedPositions extends ReadOnly<string, number> {
  constructor(
    private readonly parent: ReadonlyMap<string, number>,
    private readonly ins: Inserts,
    private readonly liveOnly: boolean,
  ) {
    super();
  }

  private own(key: string): number | undefined {
    const i = this.ins.index.get(key);
    return i === undefined || (this.liveOnly && !this.ins.rows[i].live) ? undefined : i;
  }

  get size(): number {
    return this.parent.size + (this.liveOnly ? this.ins.liveCount : this.ins.rows.length);
  }

  get(key: string): number | undefined {
    const i = this.own(key);
    if (i !== undefined) return this.ins.positionOf(i);
    const q = this.parent.get(key);
    return q === undefined ? undefined : this.ins.shifted(q);
  }

  has(key: string): boolean {
    return this.own(key) !== undefined || this.parent.has(key);
  }

  // The parent's entries come in array order, and the inserted rows are merged in at their places.
  *entries(): MapIterator<[string, number]> {
    const { rows } = this.ins;
    let next = 0;
    const pending = function* (self: InsertedPositions, upTo: number): Generator<[string, number]> {
      for (; next < rows.length && self.ins.positionOf(next) < upTo; next += 1) {
        if (!self.liveOnly || rows[next].live) yield [rows[next].id, self.ins.positionOf(next)];
      }
    };
    for (const [key, q] of this.parent) {
      const moved = this.ins.shifted(q);
      yield* pending(this, moved);
      yield [key, moved];
    }
    yield* pending(this, Number.POSITIVE_INFINITY);
  }
}

/** The parent's children moved past the inserts, with the live inserted rows among their parents'. */
class InsertedKids extends ReadOnly<string | null, readonly number[]> {
  private readonly made = new Map<string | null, readonly number[]>();

  constructor(
    private readonly parent: ReadonlyMap<string | null, readonly number[]>,
    private readonly ins: Inserts,
  ) {
    super();
  }

  get size(): number {
    let added = 0;
    for (const key of this.ins.parents) if (!this.parent.has(key)) added += 1;
    return this.parent.size + added;
  }

  get(key: string | null): readonly number[] | undefined {
    const held = this.made.get(key);
    if (held !== undefined) return held;
    const base = this.parent.get(key);
    if (base === undefined && !this.ins.parents.has(key)) return undefined;
    const out = (base ?? []).map((q) => this.ins.shifted(q));
    if (this.ins.parents.has(key)) {
      this.ins.rows.forEach((row, i) => {
        if (row.live && row.parent === key) out.push(this.ins.positionOf(i));
      });
      out.sort((a, b) => a - b);
    }
    this.made.set(key, out);
    return out;
  }

  has(key: string | null): boolean {
    return this.ins.parents.has(key) || this.parent.has(key);
  }

  *entries(): MapIterator<[string | null, readonly number[]]> {
    for (const key of this.parent.keys()) yield [key, this.get(key) as readonly number[]];
    for (const key of this.ins.parents) if (!this.parent.has(key)) yield [key, this.get(key) as readonly number[]];
  }
}

/** Each shape made here, with the shape its inserts are over. */
const layers = new WeakMap<TreeShape, { readonly under: TreeShape; readonly ins: Inserts }>();

/** Past this many inserts over one shape a fresh build is cheaper than the lookups. */
const limitOf = (rows: number) => Math.max(32, rows >> 4);

/** The shape after `row` is inserted at `at`; null when its id is already held or the inserts are many. */
export function shapeWithInserted(shape: TreeShape, at: number, row: TreeTask): TreeShape | null {
  if (shape.any.has(row.id)) return null;
  const layer = layers.get(shape);
  if (layer === undefined && shape.depth >= MAX_DEPTH) return null;
  const under = layer?.under ?? shape;
  const held = layer?.ins ?? new Inserts([], []);
  if (held.rows.length >= limitOf(under.any.size)) return null;
  const live = isLive(row);
  const ins = held.with(at, { id: row.id, live, parent: live ? (row.parentId ?? null) : null });
  const out: TreeShape = {
    live: new InsertedPositions(under.live, ins, true),
    any: new InsertedPositions(under.any, ins, false),
    kids: new InsertedKids(under.kids, ins),
    depth: under.depth + 1,
  };
  layers.set(out, { under, ins });
  return out;
}
