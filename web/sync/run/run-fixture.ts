// Test fixture: stores that sync (a real migrated store through the plugin
// harness, capture on) and the rows and changes the run tests exchange.
import type { SqlExecutor } from '../../store/executor';
import { fixedZone } from '../../core/calendar/zone';
import { openStore } from '../../store/schema/open-store';
import type { Harness } from '../../store/testing/harness-executor';
import { initScope } from '../store/sync-scope';
import type { SyncChange } from '../wire-records';

export const T1 = '2026-03-01T10:00:00.000Z';
export const T2 = '2026-03-01T11:00:00.000Z';
export const T3 = '2026-03-01T12:00:00.000Z';

let stores = 0;
/** A fresh store file name in the harness's data root. */
export const freshName = (): string => `run-${(stores += 1)}.db`;

/** A migrated store (the file `name`, opened again when it exists) whose capture triggers run, with the given origin. */
export async function syncingStore(harness: Harness, origin: string, name = freshName()): Promise<Required<SqlExecutor>> {
  const db = harness.open(name);
  await openStore(db, { origin, role: 'client', timeZone: fixedZone(0), now: T1, log: () => undefined });
  await initScope(db, origin);
  return db;
}

export const listData = (id: string, at = T1, extra: Record<string, unknown> = {}) => ({
  id, title: id, order: 0, created_at: T1, updated_at: at, ...extra,
});

export const taskData = (id: string, listId: string, at = T1, extra: Record<string, unknown> = {}) => ({
  id, list_id: listId, title: id, status: 'todo', order: 0, created_at: T1, updated_at: at, ...extra,
});

type Put = { entity: string; id: string; data: Record<string, unknown>; origin?: string; updatedAt?: string };

export const put = ({ entity, id, data, origin = 'dev-b', updatedAt }: Put): SyncChange => ({
  entity, id, op: 'put', data, updatedAt: updatedAt ?? (typeof data.updated_at === 'string' ? data.updated_at : ''), origin,
});

export const del = (entity: string, id: string, updatedAt = '', origin = 'dev-b'): SyncChange => ({ entity, id, op: 'delete', data: null, updatedAt, origin });

export const putList = (id: string, at = T1, extra: Record<string, unknown> = {}, origin = 'dev-b') => put({ entity: 'list', id, data: listData(id, at, extra), origin });
export const putTask = (id: string, listId: string, at = T1, extra: Record<string, unknown> = {}, origin = 'dev-b') =>
  put({ entity: 'task', id, data: taskData(id, listId, at, extra), origin });

export async function one(db: SqlExecutor, sql: string, params: (string | number | null)[] = []): Promise<Record<string, unknown> | undefined> {
  return (await db.select(sql, params))[0];
}

export const quiet = () => undefined;
