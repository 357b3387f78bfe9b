// Small builders for store tests: a migrated store on the harness and op rows.
import { fixedZone } from '../../core/calendar/zone';
import type { SqlExecutor } from '../executor';
import { openStore } from '../schema/open-store';
import type { ApplyContext } from '../write/composer';
import type { ListInsertRow, TaskInsertRow } from '../write/ops';
import type { Harness } from './harness-executor';

export const T0 = '2026-03-01T10:00:00.000Z';

let stores = 0;

/** A fresh store at the current schema, origin "dev-test". */
export async function migratedStore(harness: Harness): Promise<Required<SqlExecutor>> {
  stores += 1;
  const db = harness.open(`store-${stores}.db`);
  await openStore(db, { origin: 'dev-test', role: 'client', timeZone: fixedZone(0), now: T0, log: () => undefined });
  return db;
}

export const at = (now: string, extra: Partial<ApplyContext> = {}): ApplyContext => ({ now, origin: 'command', ...extra });

export const listRow = (id: string, extra: Partial<ListInsertRow> = {}): ListInsertRow => ({ id, title: id, ...extra });

export const taskRow = (id: string, listId: string, extra: Partial<TaskInsertRow> = {}): TaskInsertRow => ({
  id,
  listId,
  title: id,
  ...extra,
});

/** Rows of one query, for assertions. */
export function rows(db: SqlExecutor, sql: string, params: (string | number | null)[] = []) {
  return db.select(sql, params);
}
