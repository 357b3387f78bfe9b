// Where the rows of a task array sit: live ids, every id and each parent's
// live children, as positions. A shape depends only on each row's id, parent
// and liveness, so arrays edited in place share one; an array with rows
// inserted gets a thin shape over its parent's (shape-insert.ts).
import { isLive, type TreeTask } from './live';

export interface TreeShape {
  /** Live ids, first occurrence, in array order. */
  readonly live: ReadonlyMap<string, number>;
  /** Every id, live or not, first occurrence, in array order. */
  readonly any: ReadonlyMap<string, number>;
  readonly kids: ReadonlyMap<string | null, readonly number[]>;
  /** Shapes stacked over the built one. */
  readonly depth: number;
}

/** Past this many stacked shapes a fresh build is cheaper than the lookups. */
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
