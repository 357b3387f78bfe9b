// Rows read back from the store that hold the same values as the rows a
// window already has keep the held objects, so a reload changes identity
// only where a value changed and the read model can patch instead of rebuild.
import { replacementsBetween } from '../../core/records/derived-rows';
import { valuesEqual } from '../values-equal';

type Rec = Record<string, unknown>;

/** The same defined fields with equal values; nested values compare by value. */
export function sameRow(a: Rec, b: Rec): boolean {
  let fields = 0;
  for (const key in a) {
    const value = a[key];
    if (value === undefined) continue;
    fields += 1;
    if (!valuesEqual(value, b[key])) return false;
  }
  for (const key in b) if (b[key] !== undefined) fields -= 1;
  return fields === 0;
}

/** The fetched rows, each replaced by its held twin when the values match; the held array itself when nothing changed. */
export function keepUnchanged<T extends object>(held: readonly T[], fetched: readonly T[], keyOf: (row: T) => string): readonly T[] {
  if (held.length === 0 || fetched.length === 0) return fetched;
  const byKey = new Map<string, T>();
  for (const row of held) if (!byKey.has(keyOf(row))) byKey.set(keyOf(row), row);
  let same = held.length === fetched.length;
  const out = fetched.map((row, at) => {
    const twin = byKey.get(keyOf(row));
    const kept = twin !== undefined && (twin === row || sameRow(twin as Rec, row as Rec)) ? twin : row;
    if (kept !== held[at]) same = false;
    return kept;
  });
  return same ? held : out;
}

/**
 * The shown rows when the new ones hold the same values at the same places
 * (a read-back that found what the paint showed), else the new rows.
 */
export function keepShown<T extends object>(shown: readonly T[], next: readonly T[]): readonly T[] {
  if (shown === next || shown.length !== next.length) return next;
  // Arrays made from a common one by noted replacements differ only at those positions.
  const noted = replacementsBetween(shown, next);
  const differs = (at: number) => shown[at] !== next[at] && !sameRow(shown[at] as Rec, next[at] as Rec);
  if (noted !== null) return noted.some((step) => step.some(differs)) ? next : shown;
  for (let at = 0; at < next.length; at += 1) if (differs(at)) return next;
  return shown;
}
