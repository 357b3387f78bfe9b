// Typed text that must stay on screen: a failed command's values are kept
// until a newer command types the same field or the command commits.
import type { TypedEntry } from '../definitions';
import { typedKey } from '../optimistic';

type Kept = { entry: TypedEntry; seq: number };

export type TypedText = {
  /** Kept text per field key. */
  readonly kept: Map<string, Kept>;
  /** The newest command that typed each key, so an older failure never covers newer text. */
  readonly newest: Map<string, number>;
};

export const createTypedText = (): TypedText => ({ kept: new Map(), newest: new Map() });

const keyOf = (entry: TypedEntry) => typedKey(entry.entity, entry.entityId, entry.field);

/** A newer command typed these keys: its value replaces older kept text. */
export function typedBy(t: TypedText, seq: number, entries: readonly TypedEntry[]): void {
  for (const entry of entries) {
    const key = keyOf(entry);
    t.newest.set(key, Math.max(t.newest.get(key) ?? 0, seq));
    const kept = t.kept.get(key);
    if (kept && kept.seq < seq) t.kept.set(key, { entry, seq });
  }
}

/** A failed command's text stays on screen, unless a newer command typed the same field. */
export function keepTyped(t: TypedText, seq: number, entries: readonly TypedEntry[]): void {
  for (const entry of entries) {
    const key = keyOf(entry);
    if ((t.newest.get(key) ?? 0) > seq) continue;
    t.newest.set(key, seq);
    t.kept.set(key, { entry, seq });
  }
}

/** A command committed: its keys' kept text is no longer needed unless newer. */
export function committedTyped(t: TypedText, seq: number, entries: readonly TypedEntry[]): void {
  for (const entry of entries) {
    const key = keyOf(entry);
    const kept = t.kept.get(key);
    if (kept && kept.seq <= seq) t.kept.delete(key);
    if ((t.newest.get(key) ?? 0) <= seq) t.newest.delete(key);
  }
}

export const keptEntries = (t: TypedText): Map<string, TypedEntry> => new Map([...t.kept].map(([k, v]) => [k, v.entry]));
