// SQL pieces that turn a stored row into its wire form: the key text, the
// row as a JSON object of its wire columns, its "updated_at". The capture
// triggers, the detach and the rehydrate all queue rows through these, so a
// row reads the same on every path.
import { compositeKeySeparator, type EntitySpec } from '../../core/records/entity-registry';

/** The store's origin, as local writes stamp it. */
export const STORE_ORIGIN_SQL = '(SELECT origin FROM sync_ctl WHERE id = 1)';

/** True while the sync layer is not writing server changes; a missing row counts as not applying. */
export const NOT_APPLYING_SQL = 'COALESCE((SELECT applying FROM sync_ctl WHERE id = 1), 0) = 0';

export const quoted = (column: string): string => `"${column}"`;

/** The row's key as it travels: the key columns joined with the separator. */
export function keyTextSql(entry: EntitySpec, alias: string): string {
  return entry.key.map((k) => `${alias}.${quoted(k)}`).join(` || '${compositeKeySeparator}' || `);
}

/** The row has every key column: a row without one cannot travel (old task versions lack an id). */
export function hasKeySql(entry: EntitySpec, alias: string): string {
  return entry.key.map((k) => `${alias}.${quoted(k)} IS NOT NULL`).join(' AND ');
}

/** The row's wire columns as one JSON object, by column name. */
export function wireObjectSql(entry: EntitySpec, alias: string): string {
  return `json_object(${entry.columns.map((c) => `'${c}', ${alias}.${quoted(c)}`).join(', ')})`;
}

/** The row's "updated_at", or "" for an entity without one (and for a row that lacks it). */
export function updatedAtSql(entry: EntitySpec, alias: string): string {
  return entry.hasUpdatedAt ? `COALESCE(${alias}."updated_at", '')` : "''";
}

/** Whether a row of the entity has a share entry, as SQL over the row alias. */
export function sharedRowSql(entry: EntitySpec, alias: string, share: 'any' | 'param' = 'any'): string {
  const shareTest = share === 'param' ? ' AND rs.share_id = $1' : '';
  return `EXISTS (SELECT 1 FROM row_shares rs WHERE rs.entity = '${entry.entity}' AND rs.id = ${keyTextSql(entry, alias)}${shareTest})`;
}

/**
 * "INSERT … SELECT" that queues a put of every row of the entity matching `where`
 * (SQL over the alias "r"), stamped with the store's origin, in the scope `shareSql`.
 */
export function queuePutsSql(entry: EntitySpec, where: string, shareSql = 'NULL'): string {
  return (
    'INSERT INTO sync_outbox (entity, id, op, data, updated_at, origin, share_id) ' +
    `SELECT '${entry.entity}', ${keyTextSql(entry, 'r')}, 'put', ${wireObjectSql(entry, 'r')}, ${updatedAtSql(entry, 'r')}, ` +
    `${STORE_ORIGIN_SQL}, ${shareSql} FROM ${entry.table} r WHERE ${hasKeySql(entry, 'r')} AND (${where})`
  );
}
