// Reusing, reviving or creating a tag by the name the user typed.
import { normalizeTagName, tagIdOf } from './tag-names';

/** The fields of a tag record that resolution reads and writes. */
export type TagRow = {
  readonly id: string;
  readonly name: string;
  readonly color: string | null;
  readonly isSample: boolean;
  readonly extra: Readonly<Record<string, unknown>> | null;
  readonly updatedAt: string | null;
  readonly deletedAt: string | null;
};

export type TagOp =
  | { readonly kind: 'tag.insert'; readonly row: TagRow }
  | { readonly kind: 'tag.untombstone'; readonly id: string; readonly stamp: null };

export type TagResolution<T extends TagRow> =
  | { readonly kind: 'reuse'; readonly tag: T; readonly ops: readonly [] }
  | { readonly kind: 'revive'; readonly tag: T; readonly ops: readonly [TagOp] }
  | { readonly kind: 'create'; readonly tag: TagRow; readonly ops: readonly [TagOp] };

function isLive(tag: TagRow): boolean {
  return tag.deletedAt === null || tag.deletedAt === undefined;
}

function reuseOrRevive<T extends TagRow>(tag: T, now: string): TagResolution<T> {
  if (isLive(tag)) return { kind: 'reuse', tag, ops: [] };
  return { kind: 'revive', tag: { ...tag, deletedAt: null, updatedAt: now }, ops: [{ kind: 'tag.untombstone', id: tag.id, stamp: null }] };
}

/**
 * The tag a typed name stands for. `tags` are all known tags, tombstoned
 * ones included. A live tag of the same normalised name wins over reviving
 * a tombstone of the exact name, so two live tags never look the same.
 * Throws a RangeError when the name has no letters left after normalising.
 */
export function resolveTagByName<T extends TagRow>(
  tags: readonly T[],
  name: string,
  now: string,
  color: string | null = null,
): TagResolution<T> {
  const normalised = normalizeTagName(name);
  if (normalised === '') throw new RangeError('a tag name needs at least one letter');
  const id = tagIdOf(name);

  const exact = tags.filter((t) => t.name === name);
  const liveExact = exact.find(isLive);
  if (liveExact !== undefined) return { kind: 'reuse', tag: liveExact, ops: [] };
  const alike = tags.filter((t) => normalizeTagName(t.name) === normalised);
  const liveAlike = alike.find(isLive);
  if (liveAlike !== undefined) return { kind: 'reuse', tag: liveAlike, ops: [] };
  if (exact.length > 0) return reuseOrRevive(exact[0], now);
  if (alike.length > 0) return reuseOrRevive(alike.find((t) => t.id === id) ?? alike[0], now);

  const sameId = tags.find((t) => t.id === id);
  if (sameId !== undefined) return reuseOrRevive(sameId, now);
  const row: TagRow = { id, name, color, isSample: false, extra: null, updatedAt: now, deletedAt: null };
  return { kind: 'create', tag: row, ops: [{ kind: 'tag.insert', row }] };
}
