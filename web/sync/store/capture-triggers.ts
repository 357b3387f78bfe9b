// The capture triggers: every local insert, update or delete of a synced row
// adds one outbox row in the same transaction, unless the sync layer itself
// is applying server changes.
import {
  deviceLocalTables,
  deviceOnlyColumns,
  entityRegistry,
  wireExcludedColumns,
  type EntitySpec,
} from '../../core/records/entity-registry';
import type { SqlExecutor, Statement } from '../../store/executor';
import { hasKeySql, keyTextSql, NOT_APPLYING_SQL, STORE_ORIGIN_SQL, updatedAtSql, wireObjectSql } from './wire-row-sql';

const suffixes = ['ai', 'au', 'ad'] as const;

const triggerName = (table: string, suffix: (typeof suffixes)[number]) => `sync_cap_${table}_${suffix}`;

// A registry that would send a device-local table or column is a fault in this
// build, never something a user can cause: stop before any trigger exists.
function checkCapturable(entry: EntitySpec): void {
  if (deviceLocalTables.includes(entry.table)) throw new Error(`capture refused: ${entry.table} is device-local`);
  const refused = [...(wireExcludedColumns[entry.entity] ?? []), ...(deviceOnlyColumns[entry.entity] ?? [])];
  const column = entry.columns.find((c) => refused.includes(c));
  if (column !== undefined) throw new Error(`capture refused: ${entry.table}.${column} is not a wire column`);
}

function outboxInsert(entry: EntitySpec, row: 'NEW' | 'OLD'): string {
  const put = row === 'NEW';
  const data = put ? wireObjectSql(entry, row) : 'NULL';
  const updatedAt = put ? updatedAtSql(entry, row) : "''";
  return (
    'INSERT INTO sync_outbox (entity, id, op, data, updated_at, origin, share_id) ' +
    `VALUES ('${entry.entity}', ${keyTextSql(entry, row)}, '${put ? 'put' : 'delete'}', ${data}, ${updatedAt}, ${STORE_ORIGIN_SQL}, NULL)`
  );
}

function triggersOf(entry: EntitySpec): string[] {
  checkCapturable(entry);
  const create = (suffix: (typeof suffixes)[number], event: string, row: 'NEW' | 'OLD') =>
    `CREATE TRIGGER IF NOT EXISTS ${triggerName(entry.table, suffix)} AFTER ${event} ON ${entry.table} ` +
    `WHEN ${NOT_APPLYING_SQL} AND ${hasKeySql(entry, row)} BEGIN ${outboxInsert(entry, row)}; END`;
  return [create('ai', 'INSERT', 'NEW'), create('au', 'UPDATE', 'NEW'), create('ad', 'DELETE', 'OLD')];
}

/** The statements that create every capture trigger; throws on a registry entry that is not capturable. */
export function captureTriggerStatements(registry: readonly EntitySpec[] = entityRegistry): Statement[] {
  return registry.flatMap(triggersOf).map((sql) => ({ sql }));
}

export function dropCaptureTriggerStatements(registry: readonly EntitySpec[] = entityRegistry): Statement[] {
  return registry.flatMap((entry) => suffixes.map((s) => ({ sql: `DROP TRIGGER IF EXISTS ${triggerName(entry.table, s)}` })));
}

export async function installCaptureTriggers(executor: SqlExecutor): Promise<void> {
  await executor.batch(captureTriggerStatements(), 'atomic');
}

export async function dropCaptureTriggers(executor: SqlExecutor): Promise<void> {
  await executor.batch(dropCaptureTriggerStatements(), 'atomic');
}
