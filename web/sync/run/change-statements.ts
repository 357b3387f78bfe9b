// The SQL of one server change: an upsert guarded by the last-writer rule for
// a put, a tombstone or a row delete for a delete. Table and column names come
// from the entity registry only; every value is bound.
import {
  compositeKeySeparator, deviceOnlyColumns, entitySpec, wireExcludedColumns, type EntitySpec,
} from '../../core/records/entity-registry';
import type { BindValue, Statement } from '../../store/executor';
import { isPlainObject } from '../../core/records/fields';
import { normaliseSyncInstant } from '../sync-instant';
import type { SyncChange } from '../wire-records';

const quote = (name: string): string => `"${name}"`;

/** An instant column as UTC with milliseconds, so differently written times compare by what they mean. */
export const instantSql = (expr: string): string => `COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', ${expr}), ${expr})`;

/** The key values of a wire id, or null when it has not one non-empty part per key column. */
export function splitKey(entry: EntitySpec, id: string): string[] | null {
  const parts = id.split(compositeKeySeparator);
  return parts.length === entry.key.length && parts.every((p) => p !== '') ? parts : null;
}

export function bindValue(value: unknown): BindValue {
  if (value === null || value === undefined) return null;
  if (typeof value === 'boolean') return value ? 1 : 0;
  if (typeof value === 'number' || typeof value === 'string') return value;
  return JSON.stringify(value);
}

const keepsOrigin = (entity: string): boolean => (wireExcludedColumns[entity] ?? []).includes('row_origin');

function objectOf(value: unknown): Record<string, unknown> {
  if (isPlainObject(value)) return value;
  if (typeof value !== 'string') return {};
  try {
    const parsed: unknown = JSON.parse(value);
    return isPlainObject(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

/** Members of `data` this build has no column for, to keep in "extra_json". */
function unknownFields(entry: EntitySpec, data: Record<string, unknown>): Record<string, unknown> {
  const known = new Set([...entry.columns, ...(deviceOnlyColumns[entry.entity] ?? []), ...(wireExcludedColumns[entry.entity] ?? [])]);
  return Object.fromEntries(Object.entries(data).filter(([name]) => !known.has(name)));
}

/** Column name to value of the row a put writes. */
function putRow(entry: EntitySpec, change: SyncChange, key: readonly string[]): Map<string, unknown> {
  const data = change.data ?? {};
  const row = new Map<string, unknown>(entry.key.map((column, i) => [column, key[i]]));
  for (const column of entry.columns) {
    if (!row.has(column) && Object.hasOwn(data, column)) row.set(column, data[column]);
  }
  if (entry.hasUpdatedAt && !row.has('updated_at') && change.updatedAt !== '') row.set('updated_at', change.updatedAt);
  // Stored times are UTC with milliseconds, whoever sent them, so the guard below compares like with like.
  const at = row.get('updated_at');
  if (typeof at === 'string') row.set('updated_at', normaliseSyncInstant(at) ?? at);
  const extra = unknownFields(entry, data);
  if (entry.columns.includes('extra_json') && Object.keys(extra).length > 0) {
    row.set('extra_json', { ...objectOf(data.extra_json), ...extra });
  }
  if (keepsOrigin(entry.entity)) row.set('row_origin', change.origin);
  // An attachment's file path never travels, yet the column is required: on
  // this device the file's place lives in attachment_files.
  if (entry.entity === 'attachment') row.set('path', '');
  return row;
}

function conflictClause(entry: EntitySpec, columns: readonly string[], serverWins: boolean): string {
  const target = `ON CONFLICT(${entry.key.map(quote).join(', ')})`;
  const rest = columns.filter((c) => !entry.key.includes(c));
  if (rest.length === 0) return `${target} DO NOTHING`;
  const set = `${target} DO UPDATE SET ${rest.map((c) => `${quote(c)} = excluded.${quote(c)}`).join(', ')}`;
  if (!entry.hasUpdatedAt || serverWins) return set;
  const table = quote(entry.table);
  if (!keepsOrigin(entry.entity)) return `${set} WHERE excluded."updated_at" > ${instantSql(`${table}."updated_at"`)}`;
  const incoming = `(excluded."updated_at", COALESCE(excluded."row_origin", ''))`;
  const stored = `(${instantSql(`${table}."updated_at"`)}, COALESCE(${table}."row_origin", ''))`;
  return `${set} WHERE ${incoming} > ${stored}`;
}

function putStatement(entry: EntitySpec, change: SyncChange, key: readonly string[], serverWins: boolean): Statement {
  const row = putRow(entry, change, key);
  const columns = [...row.keys()];
  const values = columns.map((_c, i) => `$${i + 1}`).join(', ');
  return {
    sql: `INSERT INTO ${quote(entry.table)} (${columns.map(quote).join(', ')}) VALUES (${values}) ${conflictClause(entry, columns, serverWins)}`,
    params: [...row.values()].map(bindValue),
  };
}

function deleteStatement(entry: EntitySpec, change: SyncChange, key: readonly string[], serverWins: boolean): Statement | null {
  if (entry.class !== 'tombstone') {
    const where = entry.key.map((c, i) => `${quote(c)} = $${i + 1}`).join(' AND ');
    return { sql: `DELETE FROM ${quote(entry.table)} WHERE ${where}`, params: [...key] };
  }
  if (change.updatedAt === '') return null;
  const at = normaliseSyncInstant(change.updatedAt) ?? change.updatedAt;
  const guard = serverWins ? '' : ` AND ${instantSql('"updated_at"')} <= $2`;
  return {
    sql: `UPDATE ${quote(entry.table)} SET "deleted_at" = $2, "updated_at" = $2 WHERE "id" = $1 AND "deleted_at" IS NULL${guard}`,
    params: [key[0] ?? null, at],
  };
}

const shareStatement = (change: SyncChange, shareId: string): Statement => ({
  sql: 'INSERT INTO row_shares (entity, id, share_id) VALUES ($1, $2, $3) ON CONFLICT(entity, id) DO UPDATE SET share_id = excluded.share_id',
  params: [change.entity, change.id, shareId],
});

/** The outbox row of a change, in the given scope. */
export const queueStatement = (change: SyncChange, scope: string | null): Statement => ({
  sql: 'INSERT INTO sync_outbox (entity, id, op, data, updated_at, origin, share_id) VALUES ($1, $2, $3, $4, $5, $6, $7)',
  params: [change.entity, change.id, change.op, change.data === null ? null : JSON.stringify(change.data), change.updatedAt, change.origin, scope],
});

export type ChangeStatementOptions = {
  readonly shareId?: string | null;
  /** Write over the stored row whatever its time: the server's value is the truth for this row. */
  readonly serverWins?: boolean;
};

/** The statements of one change; none for an unknown entity, a malformed id or a tombstone delete without a time. */
export function changeStatements(change: SyncChange, options: ChangeStatementOptions = {}): Statement[] {
  const entry = entitySpec(change.entity);
  const key = entry ? splitKey(entry, change.id) : null;
  if (!entry || !key) return [];
  const serverWins = options.serverWins === true;
  if (change.op === 'delete') {
    const statement = deleteStatement(entry, change, key, serverWins);
    return statement ? [statement] : [];
  }
  const statements = [putStatement(entry, change, key, serverWins)];
  if (options.shareId) statements.push(shareStatement(change, options.shareId));
  return statements;
}
