// How an array of immutable rows was made from another, noted where it is
// made (an edit replaces rows, a creation inserts or appends one), so a
// reader holding the older array learns what changed without a walk.

export type Derivation =
  /** Same length; the rows at these positions were replaced. */
  | { readonly kind: 'replaced'; readonly from: readonly unknown[]; readonly at: readonly number[] }
  /** One row was inserted at this position. */
  | { readonly kind: 'inserted'; readonly from: readonly unknown[]; readonly at: number }
  /** Rows were appended after the older array's last. */
  | { readonly kind: 'appended'; readonly from: readonly unknown[] };

type Note =
  | { readonly kind: 'replaced'; readonly from: WeakRef<readonly unknown[]>; readonly at: readonly number[] }
  | { readonly kind: 'inserted'; readonly from: WeakRef<readonly unknown[]>; readonly at: number }
  | { readonly kind: 'appended'; readonly from: WeakRef<readonly unknown[]> };

// Weak both ways: a note dies with its array, and an older array is not kept
// alive by the arrays made from it (else every version of the task array
// since the load would stay in memory). A reader holds the older array itself.
const notes = new WeakMap<readonly unknown[], Note>();

export function noteReplaced(from: readonly unknown[], to: readonly unknown[], at: readonly number[]): void {
  if (from !== to && from.length === to.length) notes.set(to, { kind: 'replaced', from: new WeakRef(from), at });
}

export function noteInserted(from: readonly unknown[], to: readonly unknown[], at: number): void {
  if (to.length === from.length + 1) notes.set(to, { kind: 'inserted', from: new WeakRef(from), at });
}

export function noteAppended(from: readonly unknown[], to: readonly unknown[]): void {
  if (from !== to && to.length >= from.length) notes.set(to, { kind: 'appended', from: new WeakRef(from) });
}

/** How the array was made; undefined when no note says or the older array is gone. */
export function derivationOf(rows: readonly unknown[]): Derivation | undefined {
  const note = notes.get(rows);
  const from = note?.from.deref();
  if (note === undefined || from === undefined) return undefined;
  return note.kind === 'appended' ? { kind: note.kind, from } : { ...note, from };
}

/** Chains of replacements longer than this are walked instead. */
const MAX_HOPS = 8;

/** The array and its ancestors through replacements, each with the positions replaced to make the one before it. */
function replacementChain(rows: readonly unknown[]): { arrays: (readonly unknown[])[]; steps: (readonly number[])[] } {
  const arrays: (readonly unknown[])[] = [rows];
  const steps: (readonly number[])[] = [];
  let current = rows;
  for (let hop = 0; hop < MAX_HOPS; hop += 1) {
    const note = derivationOf(current);
    if (note === undefined || note.kind !== 'replaced') break;
    steps.push(note.at);
    current = note.from;
    arrays.push(current);
  }
  return { arrays, steps };
}

/** The steps' positions, once each, ascending. */
function unionOf(steps: readonly (readonly number[])[]): number[] {
  const all = new Set<number>();
  for (const step of steps) for (const at of step) all.add(at);
  return [...all].sort((x, y) => x - y);
}

/**
 * The replacements made on both ways down from the nearest array both come
 * from (positions may repeat); null when their notes do not reach one.
 */
export function replacementsBetween(before: readonly unknown[], after: readonly unknown[]): (readonly number[])[] | null {
  if (before.length !== after.length) return null;
  const mine = replacementChain(before);
  const theirs = replacementChain(after);
  const hopsOf = new Map(mine.arrays.map((array, hops) => [array, hops]));
  for (let hops = 0; hops < theirs.arrays.length; hops += 1) {
    const own = hopsOf.get(theirs.arrays[hops]);
    if (own !== undefined) return [...mine.steps.slice(0, own), ...theirs.steps.slice(0, hops)];
  }
  return null;
}

/** Where a row was made once on each side from the same array: inserted at one position, or appended after it. */
function sameGrowth(a: Derivation | undefined, b: Derivation | undefined): number[] | null {
  if (a === undefined || b === undefined || a.from !== b.from || a.kind !== b.kind) return null;
  if (a.kind === 'inserted' && b.kind === 'inserted') return a.at === b.at ? [a.at] : null;
  return null;
}

/**
 * The positions at which two arrays of the same length can differ, when both
 * come from a common array by replacements, or each by one insert at the
 * same place; null when their notes do not say.
 */
export function positionsBetween(before: readonly unknown[], after: readonly unknown[]): number[] | null {
  if (before.length !== after.length) return null;
  const a = derivationOf(before);
  const b = derivationOf(after);
  const grown = sameGrowth(a, b);
  if (grown !== null) return grown;
  const steps = replacementsBetween(before, after);
  if (steps !== null) return unionOf(steps);
  if (a?.kind === 'appended' && b?.kind === 'appended' && a.from === b.from) {
    return Array.from({ length: after.length - a.from.length }, (_, k) => a.from.length + k);
  }
  return null;
}
