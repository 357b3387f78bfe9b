// The device's cache of shares in the `shares` table: written from the
// server's listing, read back when a share ends.
import type { SqlExecutor, Statement } from '../../store/executor';
import type { ShareEntity } from '../../sharing/share-records';

/** What a listing or a new share tells the cache. */
export type ShareToCache = {
  readonly id: string;
  readonly entity: ShareEntity;
  readonly entityId: string;
  readonly title: string;
  readonly role: string;
  readonly owner: { readonly userId: string };
};

export type CachedShareRow = { readonly id: string; readonly entity: ShareEntity; readonly entityId: string; readonly title: string; readonly role: string; readonly status: string };

export function cacheShareStatement(share: ShareToCache, now: string): Statement {
  return {
    sql:
      'INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) ' +
      "VALUES ($1, $2, $3, $4, $5, 'active', $6, $7) ON CONFLICT(id) DO UPDATE SET entity = excluded.entity, " +
      'entity_id = excluded.entity_id, title = excluded.title, role = excluded.role, status = excluded.status, ' +
      'owner_user_id = excluded.owner_user_id, updated_at = excluded.updated_at',
    params: [share.id, share.entity, share.entityId, share.title, share.role, share.owner.userId, now],
  };
}

export function shareStatusStatement(shareId: string, status: 'ended', now: string): Statement {
  return { sql: 'UPDATE shares SET status = $2, updated_at = $3 WHERE id = $1', params: [shareId, status, now] };
}

const rowOf = (r: Record<string, unknown>): CachedShareRow => ({
  id: String(r.id), entity: r.entity === 'project' ? 'project' : 'list', entityId: String(r.entity_id), title: String(r.title), role: String(r.role), status: String(r.status),
});

export async function cachedShare(db: SqlExecutor, shareId: string): Promise<CachedShareRow | null> {
  const [row] = await db.select('SELECT id, entity, entity_id, title, role, status FROM shares WHERE id = $1', [shareId]);
  return row ? rowOf(row) : null;
}

export async function cachedShares(db: SqlExecutor): Promise<CachedShareRow[]> {
  return (await db.select('SELECT id, entity, entity_id, title, role, status FROM shares ORDER BY id')).map(rowOf);
}
