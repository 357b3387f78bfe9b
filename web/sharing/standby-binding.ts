// Binds the window's sharing stores to the share API of the open account
// source when nothing else did. The collaboration ticker binds them with the
// share channels once the engine runs; this keeps the dialogs and the page
// working before that (or without it): no channel operations, and a share
// the device's cache does not hold yet is looked up in the server's listing.
import { decodeTokenUser } from '../accounts/account-identity';
import { onlineServiceUrl } from '../accounts/online-service';
import { createTokenStore } from '../accounts/token-store';
import type { Platform } from '../app/bridge/platform';
import type { Share } from './share-records';
import { createShareService, type ListedShare } from './share-service';
import type { CachedShare } from './sharing-client';
import { localRoots, localSharingCache, type SharingRepos } from './sharing-local';
import { sharingPageStoreOf, sharingStoreOf } from './sharing-store';

export type StandbyApp = {
  readonly platform: Pick<Platform, 'secrets' | 'clock' | 'fetch'>;
  readonly source: { readonly kind: string; readonly id: string; readonly url?: string | null };
  readonly repos: unknown;
};

const isBound = (run: () => unknown) => {
  try {
    run();
    return true;
  } catch {
    return false;
  }
};

const cachedOf = (share: Share | ListedShare): CachedShare => ({ id: share.id, entity: share.entity, entityId: share.entityId, title: share.title, role: share.role });

/** Binds both stores unless they are bound already; false when the source has no share API. */
export function bindSharingStandby(app: StandbyApp): boolean {
  const store = sharingStoreOf(app);
  const page = sharingPageStoreOf(app);
  if (isBound(store.transport) && isBound(page.transport)) return true;
  const repos = app.repos as SharingRepos | null;
  const origin = app.source.url ?? (app.source.kind === 'online' ? onlineServiceUrl() : null);
  if (app.source.kind === 'device' || !origin || !repos?.shares) return false;
  const tokens = createTokenStore({ secrets: app.platform.secrets, clock: app.platform.clock });
  const token = async () => (await tokens.load(app.source.id))?.accessToken ?? null;
  const remembered = new Map<string, CachedShare>();
  const local = localSharingCache(repos, async (share) => void remembered.set(share.entityId, cachedOf(share)));
  const service = createShareService({
    origin, fetch: (url, init) => app.platform.fetch(url, init), timers: app.platform.clock,
    // The engine's refresher keeps the stored pair fresh; a 401 here stands.
    auth: { token, refresh: async () => 'rejected' },
    cache: {
      ...local,
      async activeShareOf(entityId) {
        const cached = (await local.activeShareOf(entityId)) ?? remembered.get(entityId) ?? null;
        if (cached) return cached;
        const listed = (await service.listShares()).find((s) => s.entityId === entityId && s.status === 'active');
        return listed ? cachedOf(listed) : null;
      },
    },
    roots: localRoots(repos),
    currentUserId: async () => {
      const access = await token();
      return access === null ? null : (decodeTokenUser(access)?.userId ?? null);
    },
  });
  if (!isBound(store.transport)) store.bind(service.transport, null);
  if (!isBound(page.transport)) page.bind(service.pageTransport);
  return true;
}
