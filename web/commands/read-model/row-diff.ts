// Which rows two versions of an array differ by, by identity: rows are
// immutable, so an unchanged row is the very same object in both. Arrays
// whose making was noted (derived-rows.ts) are compared at the noted
// positions only; the rest are walked.
import { derivationOf, positionsBetween } from '../../core/records/derived-rows';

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
  const noted = notedDiff(before, after, sameKey, limit);
  if (noted !== undefined) return noted;
  let head = 0;
  const shorter = Math.min(before.length, after.length);
  while (head < shorter && before[head] === after[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  return middleDiff(before, after, head, tail, sameKey, limit);
}

/** The diff of the rows between a common head and tail of unchanged rows. */
function middleDiff<T>(
  before: readonly T[],
  after: readonly T[],
  head: number,
  tail: number,
  sameKey: (a: T, b: T) => boolean,
  limit: number,
): RowDiff<T> | null {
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

/** The diff read from the arrays' notes; undefined when they do not tell. */
function notedDiff<T>(before: readonly T[], after: readonly T[], sameKey: (a: T, b: T) => boolean, limit: number): RowDiff<T> | null | undefined {
  const note = derivationOf(after);
  if (note !== undefined && note.from === before && note.kind !== 'replaced') {
    const added = note.kind === 'inserted' ? [after[note.at]] : after.slice(before.length);
    if (added.length > limit) return null;
    const head = note.kind === 'inserted' ? note.at : before.length;
    return { removed: [], added, inPlace: added.length === 0, appended: true, reordered: false, head, tail: before.length - head };
  }
  const positions = positionsBetween(before, after);
  if (positions === null) return undefined;
  const removed: T[] = [];
  const added: T[] = [];
  let inPlace = true;
  let first = -1;
  let last = -1;
  for (const at of positions) {
    if (before[at] === after[at]) continue;
    removed.push(before[at]);
    added.push(after[at]);
    inPlace &&= sameKey(before[at], after[at]);
    if (first < 0) first = at;
    last = at;
  }
  if (removed.length === 0) return { ...none, head: before.length };
  if (removed.length + added.length > limit) return null;
  // A row that moved to another noted position (a move's re-placed window):
  // the rows outside the noted ones are the same, so only the span between
  // the first and last changed row is walked.
  const leaving = new Set(removed);
  if (added.some((row) => leaving.has(row))) return middleDiff(before, after, first, before.length - 1 - last, sameKey, limit);
  return { removed, added, inPlace, appended: false, reordered: false, head: first, tail: before.length - 1 - last };
}
