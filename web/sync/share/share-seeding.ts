// Seeding the channel of a share this account owns, once per share: adopt
// what the server already holds and queue only the rest, or publish the
// whole share when the server holds nothing yet.
import { readCursor, scopeKey, setMeta } from '../run/scope-meta';
import type { SyncRemote } from '../run/run-context';
import { reconcileStatements } from '../store/reconcile-scopes';
import { snapshotAll } from '../store/store-snapshot';
import { enqueueStatement } from '../store/sync-scope';
import type { SyncChange } from '../wire-records';
import type { PublisherCore } from './publisher-core';

const publishedKey = (shareId: string) => scopeKey('sharePublished', shareId);
const keyOf = (change: Pick<SyncChange, 'entity' | 'id'>) => `${change.entity}\u0000${change.id}`;

export async function isPublished(c: PublisherCore, shareId: string): Promise<boolean> {
  const [row] = await c.o.executor.select(
    'SELECT EXISTS (SELECT 1 FROM row_shares WHERE share_id = $1) AS tagged, (SELECT value FROM sync_meta WHERE key = $2) AS mark',
    [shareId, publishedKey(shareId)],
  );
  return Number(row?.tagged ?? 0) === 1 && row?.mark === '1';
}

/** Queues every row of the share not in `skip`, and marks it published; reconciled in the same run. */
function queueShare(c: PublisherCore, shareId: string, before: { sql: string; params?: string[] }[], skip: ReadonlySet<string>): Promise<void> {
  const db = c.o.executor;
  return c.queue.run(async () => {
    await db.batch([...before, ...reconcileStatements()], 'atomic');
    const rows = (await snapshotAll(db, c.o.channels.origin, { share: shareId })).filter((change) => !skip.has(keyOf(change)));
    await db.batch([...rows.map((change) => enqueueStatement(change, shareId)), setMeta(publishedKey(shareId), '1')], 'atomic');
  });
}

export async function publish(c: PublisherCore, shareId: string, entity: 'list' | 'project', entityId: string): Promise<void> {
  await c.unit(shareId);
  const tagRoot = { sql: 'INSERT OR IGNORE INTO row_shares (entity, id, share_id) VALUES ($1, $2, $3)', params: [entity, entityId, shareId] };
  await queueShare(c, shareId, [tagRoot], new Set());
  c.o.broadcast();
}

/** Takes over the server's channel; false when the server holds nothing of the share yet. */
export async function adopt(c: PublisherCore, shareId: string): Promise<boolean> {
  const unit = await c.unit(shareId);
  const pulled = new Set<string>();
  const channel = c.channel(shareId);
  const recording: SyncRemote = {
    ...channel,
    async pull(since, limit) {
      const page = await channel.pull(since, limit);
      for (const change of page.changes) pulled.add(keyOf(change));
      return page;
    },
  };
  await unit.sync(recording);
  if ((await readCursor(c.o.executor, shareId)) === 0) return false;
  await queueShare(c, shareId, [], pulled);
  return true;
}
