// Binds the share publisher to one replica's engine: the share channels run
// right after each personal run (their failure is the run's failure), the
// sharing stores get their client and channel operations, and a member whose
// share ended sees why. Lives as long as the engine; after dispose every
// server call of the publisher fails with a network error.
import { entityRegistry } from '../../core/records/entity-registry';
import type { ShareService } from '../../sharing/share-service';
import type { SharingClient } from '../../sharing/sharing-client';
import { sharingPageStoreOf, sharingStoreOf } from '../../sharing/sharing-store';
import { refusing, refusingRemote } from './refusing-remote';
import { showShareEndedBanner, type BannerFeedback } from './share-ended-banner';
import { shareEndedReasonsOf } from './share-ended-reasons';
import { createSharePublisher, type SharePublisher } from './share-publisher';
import type { ShareEndedRecord, SharePublisherOptions, ShareRemote, ShareUnits } from './share-publisher-types';

export type CollabApp = {
  readonly readModel: { committed(scope: { readonly entities: readonly string[] }): Promise<unknown> };
  readonly feedback: BannerFeedback;
};

export type CollabEngine = { readonly channels: ShareUnits; setCollaboration(callback: (() => Promise<unknown>) | null): void };

export type CollabTickerOptions = Pick<SharePublisherOptions, 'executor' | 'ids' | 'copyName' | 'now'> & {
  readonly app: CollabApp;
  readonly engine: CollabEngine;
  readonly service: ShareService;
};

const syncedEntities = entityRegistry.map((entry) => entry.entity);

function guardedRemote(service: ShareService, disposed: () => boolean): ShareRemote {
  return {
    listShares: refusing(disposed, () => service.listShares()),
    channel: (shareId) => refusingRemote(service.channel(shareId), disposed),
    endedReason: refusing(disposed, (shareId: string) => service.endedReason(shareId)),
  };
}

/** The sharing client whose `create` publishes the new share at once; a failed publish is retried by the next tick. */
function publishingClient(client: SharingClient, publisher: SharePublisher): SharingClient {
  return {
    ...client,
    async create(entityId) {
      const state = await client.create(entityId);
      await publisher.publish(state.shareId, state.entity, state.entityId).catch(() => undefined);
      return state;
    },
  };
}

export function createCollabTicker(o: CollabTickerOptions): () => void {
  let disposed = false;
  const { app } = o;
  const onShareEnded = async (record: ShareEndedRecord) => {
    const reasons = shareEndedReasonsOf(app);
    reasons.set(record.entityId, 'stopped');
    const reason = await o.service.endedReason(record.shareId).catch(() => null);
    if (disposed) return;
    if (reason === 'removed') reasons.set(record.entityId, 'removed');
    showShareEndedBanner(app.feedback, record, reason ?? 'stopped');
  };
  const publisher = createSharePublisher({
    executor: o.executor, channels: o.engine.channels, remote: guardedRemote(o.service, () => disposed), ids: o.ids,
    copyName: o.copyName, now: o.now,
    onShareEnded: (record) => void onShareEnded(record),
    broadcast: () => void app.readModel.committed({ entities: syncedEntities }).catch(() => undefined),
  });
  sharingStoreOf(app).bind(publishingClient(o.service.transport, publisher), {
    pushPending: publisher.pushPending, dropRows: publisher.dropRows, closeChannel: publisher.closeChannel,
  });
  sharingPageStoreOf(app).bind(o.service.pageTransport);
  o.engine.setCollaboration(() => publisher.tick());
  return () => {
    disposed = true;
    o.engine.setCollaboration(null);
  };
}
