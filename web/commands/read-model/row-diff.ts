// Which rows two versions of an array differ by, by identity: rows are
// immutable, so an unchanged row is the very same object in both.

export type RowDiff<T> = {
  readonly removed: readonly T[];
  readonly added: readonly T[];
  /** Every changed row kept its place: the same count, each replacement at the old row's index. */
  readonly inPlace: boolean;
  /** The new array is the old one with rows appended. */
  readonly appended: boolean;
  /** Rows in both arrays sit in another order relative to each other. */
  readonly reordered: boolean;
  /** How many rows lead and end both arrays unchanged. */
  readonly head: number;
  readonly tail: number;
};

const none: RowDiff<never> = Object.freeze({ removed: [], added: [], inPlace: true, appended: true, reordered: false, head: 0, tail: 0 });

/**
 * The rows only in `before` and only in `after`, found past the common
 * head and tail; null when more than `limit` rows differ.
 */
export function diffRows<T>(
  before: readonly T[],
  after: readonly T[],
  sameKey: (a: T, b: T) => boolean,
  limit: number,
): RowDiff<T> | null {
  if (before === after) return none;
  let head = 0;
  const shorter = Math.min(before.length, after.length);
  while (head < shorter && before[head] === after[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  const oldMiddle = before.slice(head, before.length - tail);
  const newMiddle = after.slice(head, after.length - tail);
  if (oldMiddle.length + newMiddle.length > 2 * limit) return null;
  const oldSet = new Set(oldMiddle);
  const newSet = new Set(newMiddle);
  const removed = oldMiddle.filter((row) => !newSet.has(row));
  const added = newMiddle.filter((row) => !oldSet.has(row));
  if (removed.length + added.length > limit) return null;
  const inPlace = oldMiddle.length === newMiddle.length && oldMiddle.every((row, at) => sameKey(row, newMiddle[at]));
  const keptOld = removed.length === 0 ? oldMiddle : oldMiddle.filter((row) => newSet.has(row));
  const keptNew = added.length === 0 ? newMiddle : newMiddle.filter((row) => oldSet.has(row));
  const reordered = keptOld.some((row, at) => row !== keptNew[at]);
  return { removed, added, inPlace, appended: oldMiddle.length === 0, reordered, head, tail };
}
