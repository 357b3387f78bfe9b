// Every synced row of a store as put changes, by scope filter: what a merge
// or an upload copies from one store to another.
import { compositeKeySeparator, entityRegistry, type EntitySpec } from '../../core/records/entity-registry';
import type { SqlExecutor } from '../../store/executor';
import type { SyncChange } from '../wire-records';
import { quoted, sharedRowSql } from './wire-row-sql';

/** All rows, rows without a share entry, or rows of one share. */
export type SnapshotScope = 'all' | 'personal' | { readonly share: string };

function filterOf(entry: EntitySpec, scope: SnapshotScope): { where: string; params: string[] } {
  if (scope === 'all') return { where: '', params: [] };
  if (scope === 'personal') return { where: ` WHERE NOT ${sharedRowSql(entry, 'r')}`, params: [] };
  return { where: ` WHERE ${sharedRowSql(entry, 'r', 'param')}`, params: [scope.share] };
}

async function snapshotOf(executor: SqlExecutor, entry: EntitySpec, scope: SnapshotScope, origin: string): Promise<SyncChange[]> {
  const { where, params } = filterOf(entry, scope);
  const rows = await executor.select(`SELECT ${entry.columns.map(quoted).join(', ')} FROM ${entry.table} r${where}`, params);
  return rows.map((row) => ({
    entity: entry.entity,
    id: entry.key.map((k) => String(row[k])).join(compositeKeySeparator),
    op: 'put' as const,
    data: row,
    updatedAt: entry.hasUpdatedAt && typeof row.updated_at === 'string' ? row.updated_at : '',
    origin,
  }));
}

/** One put per row of every registry entity, in registry order, with exactly the wire columns. */
export async function snapshotAll(executor: SqlExecutor, origin: string, scope: SnapshotScope = 'all'): Promise<SyncChange[]> {
  const changes: SyncChange[] = [];
  for (const entry of entityRegistry) changes.push(...(await snapshotOf(executor, entry, scope, origin)));
  return changes;
}
