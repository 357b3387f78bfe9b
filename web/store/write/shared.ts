// Statement forms every op shares: update, tombstone, untombstone, reorder, sample flags.
import { InvalidPatchError, NotFoundError } from '../../core/errors';
import type { BindValue } from '../executor';
import { countOf, params, type WriteComposer } from './composer';

/** A patch field's column and how its value is stored. */
export interface ColumnSpec {
  column: string;
  write?: (value: unknown) => BindValue;
}

export type ColumnMap = Readonly<Record<string, ColumnSpec>>;

export const flagValue = (value: unknown): number => (value ? 1 : 0);
export const jsonValue = (value: unknown): string | null =>
  value === null || value === undefined ? null : JSON.stringify(value);

/**
 * The patch as columns. A key outside the map is refused: only the map's own
 * column names ever reach SQL text.
 */
export function patchColumns(map: ColumnMap, patch: Record<string, unknown>): [string, BindValue][] {
  const out: [string, BindValue][] = [];
  for (const [field, value] of Object.entries(patch)) {
    if (value === undefined) continue;
    if (!Object.prototype.hasOwnProperty.call(map, field)) throw new InvalidPatchError(field);
    const spec = map[field] as ColumnSpec;
    out.push([spec.column, spec.write ? spec.write(value) : (value as BindValue)]);
  }
  return out;
}

export interface UpdateOptions {
  table: string;
  entity: string;
  id: string;
  columns: [string, BindValue][];
  guard?: string | null;
  /** Extra SET clause written before the stamp. */
  extraSet?: string;
}

/** A live or guarded UPDATE expecting one row. */
export function addUpdate(c: WriteComposer, o: UpdateOptions): void {
  const p = params();
  const sets = o.columns.map(([column, value]) => `"${column}" = ${p(value)}`);
  if (o.extraSet) sets.push(o.extraSet);
  sets.push(c.stampClause(p));
  const guarded = o.guard !== undefined && o.guard !== null;
  const where = guarded ? `id = ${p(o.id)} AND updated_at = ${p(o.guard as string)}` : `id = ${p(o.id)} AND deleted_at IS NULL`;
  c.add(`UPDATE ${o.table} SET ${sets.join(', ')} WHERE ${where}`, p, {
    expect: { rowsAffected: 1 },
    ...(guarded ? {} : { onMiss: new NotFoundError(o.entity, o.id) }),
  });
  c.note(o.table, o.id, { values: Object.fromEntries(o.columns) });
}

/** Tombstones one row with the call's stamp; a missing or dead row changes nothing. */
export function addTombstone(c: WriteComposer, table: string, id: string): void {
  const q = params();
  c.add(`SELECT id FROM ${table} WHERE id = ${q(id)} AND deleted_at IS NULL`, q, { collect: table });
  const p = params();
  const stamp = p(c.stamp);
  c.add(`UPDATE ${table} SET deleted_at = ${stamp}, ${c.stampClause(p)} WHERE id = ${p(id)} AND deleted_at IS NULL`, p);
  c.note(table, id, { live: false });
}

/** Revives a row only when its tombstone carries this stamp (any, when null). */
export function addUntombstone(c: WriteComposer, table: string, id: string, stamp: string | null): void {
  const p = params();
  const stampClause = c.stampClause(p);
  const match = stamp === null ? 'deleted_at IS NOT NULL' : `deleted_at = ${p(stamp)}`;
  c.add(`UPDATE ${table} SET deleted_at = NULL, ${stampClause} WHERE id = ${p(id)} AND ${match}`, p);
}

/** Rewrites positions: the given ids first, in order, then the others as they were. */
export async function addReorder(c: WriteComposer, table: string, orderColumn: string, ids: readonly string[]): Promise<void> {
  const rows = await c.executor.select(
    `SELECT id, "${orderColumn}" AS position FROM ${table} WHERE deleted_at IS NULL ORDER BY "${orderColumn}", created_at, id`,
  );
  const current = rows.map((r) => String(r.id));
  // A row inserted earlier in this call is not in the database yet, but is ordered with the rest.
  for (const id of new Set(ids)) if (!current.includes(id) && (await c.live(table, id))) current.push(id);
  const known = new Set(current);
  const given = [...new Set(ids)].filter((id) => known.has(id));
  const chosen = new Set(given);
  const sequence = [...given, ...current.filter((id) => !chosen.has(id))];
  const stored = new Map(rows.map((r) => [String(r.id), r.position]));
  sequence.forEach((id, position) => {
    if (stored.get(id) === position) return;
    const p = params();
    const set = `"${orderColumn}" = ${p(position)}`;
    c.add(`UPDATE ${table} SET ${set}, ${c.stampClause(p)} WHERE id = ${p(id)}`, p);
  });
}

/** Data the user touches stops being sample data. */
export function addClearSample(c: WriteComposer, table: string, id: string, unlessSampleTask?: string): void {
  if (c.context.system) return;
  const p = params();
  const stamp = c.stampClause(p);
  let sql = `UPDATE ${table} SET is_sample = 0, ${stamp} WHERE id = ${p(id)} AND is_sample = 1`;
  if (unlessSampleTask !== undefined) {
    sql += ` AND NOT EXISTS (SELECT 1 FROM tasks WHERE id = ${p(unlessSampleTask)} AND is_sample = 1)`;
  }
  c.add(sql, p);
}

/** The number of live rows of a table, the seed of its order counter. */
export function liveCount(c: WriteComposer, table: string): () => Promise<number> {
  return () => countOf(c.executor, `SELECT COUNT(*) AS n FROM ${table} WHERE deleted_at IS NULL`);
}
