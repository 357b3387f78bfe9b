// Every synced row of a store as put changes, by scope filter: what a merge
// or an upload copies from one store to another.
import { compositeKeySeparator, entityRegistry, type EntitySpec } from '../../core/records/entity-registry';
import type { SqlExecutor } from '../../store/executor';
import type { SyncChange } from '../wire-records';
import { quoted, sharedRowSql } from './wire-row-sql';

/** All rows, rows without a share entry, or rows of one share. */
export type SnapshotScope = 'all' | 'personal' | { readonly share: string };

function filterOf(spec: EntitySpec, scope: SnapshotScope): { where: string; params: string[] } {
  if (scope === 'all') return { where: '', params: [] };
  if (scope === 'personal') return { where: ` WHERE NOT ${sharedRowSql(spec, 'r')}`, params: [] };
  return { where: ` WHERE ${sharedRowSql(spec, 'r', 'param')}`, params: [scope.share] };
}

async function snapshotOf(executor: SqlExecutor, spec: EntitySpec, scope: SnapshotScope, origin: string): Promise<SyncChange[]> {
  const { where, params } = filterOf(spec, scope);
  const rows = await executor.select(`SELECT ${spec.columns.map(quoted).join(', ')} FROM ${spec.table} r${where}`, params);
  return rows.map((row) => ({
    entity: spec.entity,
    id: spec.key.map((k) => String(row[k])).join(compositeKeySeparator),
    op: 'put' as const,
    data: row,
    updatedAt: spec.hasUpdatedAt && typeof row.updated_at === 'string' ? row.updated_at : '',
    origin,
  }));
}

/** One put per row of every registry entity, in registry order, with exactly the wire columns. */
export async function snapshotAll(executor: SqlExecutor, origin: string, scope: SnapshotScope = 'all'): Promise<SyncChange[]> {
  const changes: SyncChange[] = [];
  for (const spec of entityRegistry) changes.push(...(await snapshotOf(executor, spec, scope, origin)));
  return changes;
}
