// One collaboration tick after a personal run: list the account's shares,
// end the cached ones the server confirms gone, cache the listed ones, seed
// the owned ones, and sync every share channel one after another. Errors of
// single shares do not stop the tick; the first one is thrown at its end.
import type { ListedShare } from '../../sharing/share-service';
import { readCursor } from '../run/scope-meta';
import { HttpError, SyncError } from '../sync-errors';
import type { PublisherCore } from './publisher-core';
import { cacheShareStatement, cachedShares } from './share-cache';
import { shareEnded } from './share-ending';
import { adopt, isPublished, publish } from './share-seeding';

const isShareEnded = (error: unknown) => error instanceof SyncError && error.kind === 'share_ended';

type Collect = (message: string, shareId: string) => (error: unknown) => void;

// A share missing from one listing may be the listing's glitch: it ends only
// when the server says why, or its channel says it ended.
async function confirmedEnded(c: PublisherCore, shareId: string): Promise<boolean> {
  if ((await c.o.remote.endedReason(shareId).catch(() => null)) !== null) return true;
  try {
    await c.o.remote.channel(shareId).pull(await readCursor(c.o.executor, shareId), 1);
    return false;
  } catch (error) {
    return isShareEnded(error);
  }
}

async function endUnlisted(c: PublisherCore, listed: readonly ListedShare[], collect: Collect): Promise<void> {
  const ids = new Set(listed.map((s) => s.id));
  for (const cached of await cachedShares(c.o.executor)) {
    if (cached.status !== 'active' || ids.has(cached.id) || c.ended.has(cached.id)) continue;
    if (await confirmedEnded(c, cached.id)) await shareEnded(c, cached.id).catch(collect('collab: share-ended failed', cached.id));
  }
}

async function cacheListed(c: PublisherCore, listed: readonly ListedShare[]): Promise<void> {
  for (const s of listed) c.owners.set(s.id, { displayName: s.owner.displayName, grammaticalGender: s.owner.grammaticalGender });
  if (listed.length === 0) return;
  const now = c.o.now();
  await c.queue.run(() => c.o.executor.batch(listed.map((s) => cacheShareStatement(s, now)), 'atomic'));
}

async function seedOwned(c: PublisherCore, share: ListedShare, collect: Collect): Promise<void> {
  try {
    if (!(await adopt(c, share.id))) await publish(c, share.id, share.entity, share.entityId);
  } catch (error) {
    // The next listing ends a share that ended meanwhile.
    if (!isShareEnded(error)) collect('collab: publish failed', share.id)(error);
  }
}

async function syncShare(c: PublisherCore, shareId: string, collect: Collect): Promise<number> {
  try {
    const unit = await c.unit(shareId);
    return (await unit.sync(c.channel(shareId))).pulled;
  } catch (error) {
    if (isShareEnded(error)) await shareEnded(c, shareId).catch(collect('collab: share-ended failed', shareId));
    else collect('collab: share reconcile failed', shareId)(error);
    return 0;
  }
}

// A server without shares (one that syncs by API key, or without accounts)
// has no listing: its runs must not fail for that, and nothing cached ends.
async function listing(c: PublisherCore): Promise<ListedShare[] | null> {
  try {
    return (await c.o.remote.listShares()).filter((s) => !c.ended.has(s.id));
  } catch (error) {
    if (error instanceof HttpError && error.status === 404) return null;
    throw error;
  }
}

export async function tick(c: PublisherCore): Promise<{ pulled: number }> {
  const errors: unknown[] = [];
  const collect: Collect = (message, shareId) => (error) => {
    errors.push(error);
    c.o.log?.(message, shareId, error);
  };
  const listed = await listing(c);
  if (listed === null) return { pulled: 0 };
  await endUnlisted(c, listed, collect);
  await cacheListed(c, listed);
  for (const share of listed) {
    if (share.role === 'owner' && !(await isPublished(c, share.id))) await seedOwned(c, share, collect);
  }
  let pulled = 0;
  for (const share of listed) if (!c.ended.has(share.id)) pulled += await syncShare(c, share.id, collect);
  if (errors.length > 0) throw errors[0];
  return { pulled };
}
