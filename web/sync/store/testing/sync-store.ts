// Test fixture: a real migrated store through the plugin harness, with its
// repositories, a started personal scope and readers of the sync tables.
import { createRandomIds } from '../../../core/ids';
import type { SqlExecutor } from '../../../store/executor';
import { createRepositories, type Repositories } from '../../../store/repos/repositories';
import { sqliteDialect } from '../../../store/rows/dialect';
import { migratedStore } from '../../../store/testing/fixtures';
import type { Harness } from '../../../store/testing/harness-executor';
import type { WriteOp } from '../../../store/write/ops';
import { initScope } from '../sync-scope';

export const NOW = '2026-03-01T10:00:00.000Z';
export const ORIGIN = 'dev-a';

export type SyncStore = { db: Required<SqlExecutor>; repos: Repositories; write: (...ops: WriteOp[]) => Promise<unknown> };

/** A store whose capture runs, with origin "dev-a"; `write` applies ops as one command. */
export async function capturingStore(harness: Harness, origin = ORIGIN): Promise<SyncStore> {
  const db = await migratedStore(harness);
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(NOW), origin });
  await initScope(db, origin);
  return { db, repos, write: (...ops) => repos.apply(ops, { now: NOW, origin: 'command' }) };
}

export type OutboxRow = { entity: string; id: string; op: string; data: Record<string, unknown> | null; updated_at: string; origin: string; share_id: string | null };

export async function outbox(db: SqlExecutor): Promise<OutboxRow[]> {
  const rows = await db.select('SELECT entity, id, op, data, updated_at, origin, share_id FROM sync_outbox ORDER BY seq');
  return rows.map((r) => ({ ...(r as OutboxRow), data: typeof r.data === 'string' ? (JSON.parse(r.data) as Record<string, unknown>) : null }));
}

/** Outbox rows as "entity id op scope" lines, the scope "-" for personal. */
export async function outboxLines(db: SqlExecutor): Promise<string[]> {
  return (await outbox(db)).map((r) => `${r.entity} ${r.id} ${r.op} ${r.share_id ?? '-'}`);
}

/** Shares a list or project as S, as the share publisher leaves it. */
export async function share(db: SqlExecutor, entity: 'list' | 'project', id: string, shareId: string, role = 'owner'): Promise<void> {
  await db.batch(
    [
      {
        sql: "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ($1, $2, $3, 'S', $4, 'active', 'u1', $5)",
        params: [shareId, entity, id, role, NOW],
      },
      { sql: 'INSERT INTO row_shares (entity, id, share_id) VALUES ($1, $2, $3)', params: [entity, id, shareId] },
    ],
    'atomic',
  );
}
