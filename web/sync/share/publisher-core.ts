// The state one share publisher keeps and the steps its operations share:
// the set of shares that ended, the owners it listed, the store's sync
// queue, and a share's scope unit and channel.
import { syncQueueOf, type SyncQueue } from '../store/sync-queue';
import type { SyncRemote } from '../run/run-context';
import type { ScopeSync } from '../run/scope-sync';
import { refusingRemote } from './refusing-remote';
import type { ShareOwner, SharePublisherOptions } from './share-publisher-types';

export type PublisherCore = {
  readonly o: SharePublisherOptions;
  /** Shares that ended, were dropped or closed during the life of the publisher. */
  readonly ended: Set<string>;
  readonly owners: Map<string, ShareOwner>;
  readonly queue: SyncQueue;
  /** The share's scope unit, started through the sync queue. */
  unit(shareId: string): Promise<ScopeSync>;
  /** A fresh channel of the share that refuses once the share ended. */
  channel(shareId: string): SyncRemote;
};

export function publisherCore(o: SharePublisherOptions): PublisherCore {
  const ended = new Set<string>();
  const queue = syncQueueOf(o.executor);
  return {
    o,
    ended,
    owners: new Map(),
    queue,
    async unit(shareId) {
      const unit = o.channels.share(shareId);
      await queue.run(() => unit.init());
      return unit;
    },
    channel(shareId) {
      return refusingRemote(o.remote.channel(shareId), () => ended.has(shareId));
    },
  };
}
