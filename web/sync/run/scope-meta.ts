// The sync state of one scope in sync_meta: keys, and reading them as the
// numbers and texts they hold.
import type { SqlExecutor, Statement } from '../../store/executor';
import { scopeKey, type SyncScope } from '../store/sync-scope';

export { scopeKey, type SyncScope };

export async function readMeta(executor: SqlExecutor, key: string): Promise<string | null> {
  const rows = await executor.select('SELECT value FROM sync_meta WHERE key = $1', [key]);
  const value = rows[0]?.value;
  return typeof value === 'string' ? value : null;
}

/** A counter or cursor: what is missing or not an integer reads as `fallback`. */
export function readCount(value: string | null, fallback = 0): number {
  if (value === null || !/^-?\d+$/.test(value.trim())) return fallback;
  return Number(value.trim());
}

export const readCursor = async (executor: SqlExecutor, scope: SyncScope): Promise<number> =>
  Math.max(0, readCount(await readMeta(executor, scopeKey('cursor', scope))));

export const setMeta = (key: string, value: string): Statement => ({
  sql: 'INSERT INTO sync_meta (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
  params: [key, value],
});

export const deleteMeta = (key: string): Statement => ({ sql: 'DELETE FROM sync_meta WHERE key = $1', params: [key] });

/** A JSON value kept in sync_meta, or `fallback` when missing or unreadable. */
export async function readMetaJson<T>(executor: SqlExecutor, key: string, read: (value: unknown) => T | null, fallback: T): Promise<T> {
  const text = await readMeta(executor, key);
  if (text === null) return fallback;
  try {
    return read(JSON.parse(text)) ?? fallback;
  } catch {
    return fallback;
  }
}
