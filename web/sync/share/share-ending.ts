// The ways a share leaves this device: the owner's channel closes (its rows
// go back to the personal channel), a member's rows are dropped after they
// left, and a share that ended under a member is dropped with a personal copy
// of the unsent work.
import { serializeByKey } from '../../core/serialize';
import type { Statement } from '../../store/executor';
import { reconcileScopes } from '../store/reconcile-scopes';
import { snapshotAll } from '../store/store-snapshot';
import { enqueueStatement } from '../store/sync-scope';
import type { PublisherCore } from './publisher-core';
import { cachedShare, shareStatusStatement, type CachedShareRow } from './share-cache';
import { copySharedRoot, type RootCopy } from './share-copy';
import { dropShareStatements } from './share-drop';
import type { ShareEndedRecord } from './share-publisher-types';

const applying = (on: 0 | 1): Statement => ({ sql: `UPDATE sync_ctl SET applying = ${on} WHERE id = 1` });

/** The drop of a share's rows under the applying flag, and its cache row marked ended. */
const droppedShare = (c: PublisherCore, shareId: string): Statement[] => [
  applying(1), ...dropShareStatements(shareId), applying(0), shareStatusStatement(shareId, 'ended', c.o.now()),
];

export async function closeChannel(c: PublisherCore, shareId: string): Promise<void> {
  c.ended.add(shareId);
  const db = c.o.executor;
  await c.queue.run(async () => {
    const rows = await snapshotAll(db, c.o.channels.origin, { share: shareId });
    await db.batch(
      [
        { sql: 'UPDATE sync_outbox SET share_id = NULL WHERE share_id = $1', params: [shareId] },
        ...rows.map((change) => enqueueStatement(change, null)),
        { sql: 'DELETE FROM row_shares WHERE share_id = $1', params: [shareId] },
        { sql: 'DELETE FROM shares WHERE id = $1', params: [shareId] },
      ],
      'atomic',
    );
  });
  c.o.broadcast();
}

export async function dropRows(c: PublisherCore, shareId: string): Promise<void> {
  c.ended.add(shareId);
  await c.queue.run(() => c.o.executor.batch(droppedShare(c, shareId), 'atomic'));
  c.o.broadcast();
}

// One run inside the store's apply queue, so no command writes between the
// look at the outbox and the drop.
function dropWithCopy(c: PublisherCore, share: CachedShareRow): Promise<RootCopy | null> {
  const db = c.o.executor;
  return c.queue.run(() =>
    serializeByKey(db, async () => {
      await reconcileScopes(db);
      const pending = await db.select('SELECT 1 AS one FROM sync_outbox WHERE share_id = $1 LIMIT 1', [share.id]);
      const copy = pending.length > 0 ? await copySharedRoot(db, c.o.ids, share, c.o.copyName(share.title)) : null;
      // The copy goes first, outside the applying flag: capture queues it for the personal channel.
      await db.batch([...(copy?.statements ?? []), ...droppedShare(c, share.id)], 'atomic');
      return copy;
    }),
  );
}

export async function shareEnded(c: PublisherCore, shareId: string): Promise<ShareEndedRecord> {
  c.ended.add(shareId);
  const share = await cachedShare(c.o.executor, shareId);
  if (!share) throw new Error(`shareEnded: no cached share ${shareId}`);
  const base = { shareId, entity: share.entity, entityId: share.entityId, title: share.title, owner: c.owners.get(shareId) ?? null };
  if (share.role === 'owner') {
    await closeChannel(c, shareId);
    return { ...base, madeCopy: false, copyEntityId: null, copyName: null };
  }
  const copy = await dropWithCopy(c, share);
  const record = { ...base, madeCopy: copy !== null, copyEntityId: copy?.id ?? null, copyName: copy ? c.o.copyName(share.title) : null };
  c.o.onShareEnded(record);
  c.o.broadcast();
  return record;
}
