// Scopes of a synced store: the personal channel (null) or one share. The
// outbox rows of a scope, its sync_meta keys, and queueing changes into it.
import type { SqlExecutor, Statement } from '../../store/executor';
import type { SyncChange } from '../wire-records';
import { captureTriggerStatements } from './capture-triggers';

/** null is the personal channel, a text the share of that id. */
export type SyncScope = string | null;

/** The sync_meta key of a scope: the personal key bare, a share's with ":" and its id. */
export const scopeKey = (key: string, scope: SyncScope): string => (scope === null ? key : `${key}:${scope}`);

/** Rows of the outbox in the scope, as SQL bound to $1 = the scope. */
export const OUTBOX_IN_SCOPE = 'share_id IS $1';

/** Starts a scope unit: the store's origin, a cleared applying flag, the capture triggers; one atomic batch. */
export async function initScope(executor: SqlExecutor, origin: string): Promise<void> {
  await executor.batch(
    [
      {
        sql:
          'INSERT INTO sync_ctl (id, applying, origin) VALUES (1, 0, $1) ' +
          'ON CONFLICT(id) DO UPDATE SET applying = 0, origin = excluded.origin',
        params: [origin],
      },
      ...captureTriggerStatements(),
    ],
    'atomic',
  );
}

export function enqueueStatement(change: SyncChange, scope: SyncScope): Statement {
  return {
    sql: 'INSERT INTO sync_outbox (entity, id, op, data, updated_at, origin, share_id) VALUES ($1, $2, $3, $4, $5, $6, $7)',
    params: [change.entity, change.id, change.op, change.data === null ? null : JSON.stringify(change.data), change.updatedAt, change.origin, scope],
  };
}

/** Queues the changes in the scope's outbox, all or none. */
export async function enqueue(executor: SqlExecutor, changes: readonly SyncChange[], scope: SyncScope): Promise<void> {
  if (changes.length === 0) return;
  await executor.batch(changes.map((c) => enqueueStatement(c, scope)), 'atomic');
}

export async function pendingCount(executor: SqlExecutor, scope: SyncScope): Promise<number> {
  const [row] = await executor.select(`SELECT COUNT(*) AS n FROM sync_outbox WHERE ${OUTBOX_IN_SCOPE}`, [scope]);
  return Number(row?.n ?? 0);
}

// The store's count of every outbox row, whatever its scope; boot uses it too.
export { countPendingWrites } from '../../store/repos/store-repo';
