// What the engine reads of the replica itself: the unsent work and the
// personal pull cursor.
import type { SqlExecutor } from '../../store/executor';

/** Outbox rows of every scope plus the commits still waiting to be written. */
export async function pendingSyncWork(executor: SqlExecutor): Promise<number> {
  const rows = await executor.select(
    'SELECT (SELECT COUNT(*) FROM sync_outbox) + (SELECT COUNT(*) FROM pending_commits) AS n',
  );
  return Number(rows[0]?.n ?? 0);
}

/** The personal cursor; a missing, non-numeric or non-positive value reads as 0. */
export async function personalCursor(executor: SqlExecutor): Promise<number> {
  const rows = await executor.select("SELECT value FROM sync_meta WHERE key = 'cursor'");
  const value = Number(rows[0]?.value);
  return Number.isSafeInteger(value) && value > 0 ? value : 0;
}

export function parseSyncedAt(value: string | null): number | null {
  if (value === null || value === '') return null;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : null;
}
