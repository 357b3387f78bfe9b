// Store-wide procedures on a scope's sync state: send the whole scope again
// (rehydrate), empty the synced data (reset), stop syncing (unbind). Each is
// one atomic batch that drops and reinstalls the capture triggers itself, so
// no local write is captured twice or lost.
import { entityRegistry, type EntitySpec } from '../../core/records/entity-registry';
import type { SqlExecutor, Statement } from '../../store/executor';
import { captureTriggerStatements, dropCaptureTriggerStatements } from './capture-triggers';
import { OUTBOX_IN_SCOPE, scopeKey, type SyncScope } from './sync-scope';
import { queuePutsSql, sharedRowSql } from './wire-row-sql';

const deleteOutbox = (scope: SyncScope): Statement => ({ sql: `DELETE FROM sync_outbox WHERE ${OUTBOX_IN_SCOPE}`, params: [scope] });
const deleteCursor = (scope: SyncScope): Statement => ({ sql: 'DELETE FROM sync_meta WHERE key = $1', params: [scopeKey('cursor', scope)] });

// The scope's rows, snapshot inside the batch: a write that lands before the
// batch is read by it, one that lands after is captured by the new triggers.
function queueScope(entry: EntitySpec, scope: SyncScope): Statement {
  if (scope === null) return { sql: queuePutsSql(entry, `NOT ${sharedRowSql(entry, 'r')}`) };
  return { sql: queuePutsSql(entry, sharedRowSql(entry, 'r', 'param'), '$1'), params: [scope] };
}

/** Queues the whole scope again; the next pull starts from cursor 0 and applies own-origin changes too. */
export async function rehydrateScope(executor: SqlExecutor, scope: SyncScope): Promise<void> {
  await executor.batch(
    [
      ...dropCaptureTriggerStatements(),
      deleteOutbox(scope),
      deleteCursor(scope),
      {
        sql: "INSERT INTO sync_meta (key, value) VALUES ($1, '-1') ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        params: [scopeKey('rehydratedEpoch', scope)],
      },
      ...entityRegistry.map((entry) => queueScope(entry, scope)),
      ...captureTriggerStatements(),
    ],
    'atomic',
  );
}

/** Empties the store's synced data and sync state so that every scope pulls its data whole again. */
export async function resetLocal(executor: SqlExecutor): Promise<void> {
  await executor.batch(
    [
      ...dropCaptureTriggerStatements(),
      { sql: 'UPDATE sync_ctl SET applying = 1 WHERE id = 1' },
      ...[...entityRegistry].reverse().map((entry) => ({ sql: `DELETE FROM ${entry.table}` })),
      { sql: 'UPDATE sync_ctl SET applying = 0 WHERE id = 1' },
      { sql: 'DELETE FROM sync_outbox' },
      { sql: "DELETE FROM sync_meta WHERE key = 'cursor' OR key LIKE 'cursor:%' OR key LIKE 'lastSyncedAt%'" },
      { sql: 'DELETE FROM row_shares' },
      {
        sql:
          "INSERT INTO sync_meta (key, value) VALUES ('rehydrateEpoch', '1') " +
          'ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)',
      },
      ...captureTriggerStatements(),
    ],
    'atomic',
  );
}

/** Stops capturing and forgets the scope's outbox and cursor; its rows stay. */
export async function unbindScope(executor: SqlExecutor, scope: SyncScope): Promise<void> {
  await executor.batch(dropCaptureTriggerStatements(), 'atomic');
  await executor.batch([deleteOutbox(scope), deleteCursor(scope)], 'atomic');
}
