// A read-only map made from another by a few changes without copying it:
// the changes sit over the older map until they grow to a share of it,
// then both are folded into a plain map.
import { ReadOnly } from '../tasks/tree-shape';

const GONE: unique symbol = Symbol('gone');

export class LayeredMap<K, V> extends ReadOnly<K, V> {
  private constructor(
    private readonly base: ReadonlyMap<K, V>,
    private readonly over: ReadonlyMap<K, V | typeof GONE>,
    private readonly count: number,
  ) {
    super();
  }

  /** The map with these changes; an undefined value removes the key. */
  static changed<K, V>(from: ReadonlyMap<K, V>, changes: ReadonlyMap<K, V | undefined>): ReadonlyMap<K, V> {
    const layered = from instanceof LayeredMap ? (from as LayeredMap<K, V>) : new LayeredMap<K, V>(from, new Map(), from.size);
    const over = new Map(layered.over);
    let count = layered.count;
    for (const [key, value] of changes) {
      const had = layered.has(key);
      if (value === undefined) {
        if (!had) continue;
        count -= 1;
        over.set(key, GONE);
      } else {
        if (!had) count += 1;
        over.set(key, value);
      }
    }
    const next = new LayeredMap<K, V>(layered.base, over, count);
    // Past a share of the older map the layer costs more than a copy.
    return over.size > Math.max(32, layered.base.size / 8) ? new Map(next) : next;
  }

  get size(): number {
    return this.count;
  }

  get(key: K): V | undefined {
    if (!this.over.has(key)) return this.base.get(key);
    const value = this.over.get(key);
    return value === GONE ? undefined : value;
  }

  has(key: K): boolean {
    return this.over.has(key) ? this.over.get(key) !== GONE : this.base.has(key);
  }

  *entries(): MapIterator<[K, V]> {
    for (const [key, value] of this.base) {
      if (!this.over.has(key)) yield [key, value];
      else {
        const now = this.over.get(key);
        if (now !== GONE) yield [key, now as V];
      }
    }
    for (const [key, value] of this.over) if (value !== GONE && !this.base.has(key)) yield [key, value];
  }
}
