// Visible-row arrays that hold the very same rows as an earlier one, only in
// another order (a reorder's read-back): facts that do not depend on the
// order, such as per-list counts, can be kept with the first of them.

const firstOf = new WeakMap<readonly object[], readonly object[]>();

/** `next` holds exactly the rows of `prev`, re-placed among themselves. */
export function notePermuted(next: readonly object[], prev: readonly object[]): void {
  if (next !== prev) firstOf.set(next, firstOf.get(prev) ?? prev);
}

/** The earliest array known to hold the same rows; the array itself when none. */
export function sameRowsAs<T extends readonly object[]>(rows: T): T {
  // Only arrays of the same rows are ever linked, hence the same type.
  return (firstOf.get(rows) as T | undefined) ?? rows;
}
