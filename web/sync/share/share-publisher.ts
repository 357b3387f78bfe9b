// The share publisher: after each personal run it keeps the account's share
// channels in step with the server (see the tick), and it offers the channel
// operations the share actions need.
import { publisherCore } from './publisher-core';
import { closeChannel, dropRows, shareEnded } from './share-ending';
import type { SharePublisherOptions } from './share-publisher-types';
import { publish } from './share-seeding';
import { tick } from './share-tick';

export function createSharePublisher(o: SharePublisherOptions) {
  const c = publisherCore(o);
  return {
    channels: o.channels,
    tick: () => tick(c),
    publish: (shareId: string, entity: 'list' | 'project', entityId: string) => publish(c, shareId, entity, entityId),
    /** Sends the user's pending changes of the share, before the user leaves it. */
    async pushPending(shareId: string): Promise<void> {
      const unit = await c.unit(shareId);
      await unit.sync(c.channel(shareId));
    },
    dropRows: (shareId: string) => dropRows(c, shareId),
    closeChannel: (shareId: string) => closeChannel(c, shareId),
    shareEnded: (shareId: string) => shareEnded(c, shareId),
  };
}

export type SharePublisher = ReturnType<typeof createSharePublisher>;
