// The account's server access for shares: the listing of its shares, a
// sync channel per share, why a share ended, and the sharing client and page
// transport over one share request.
import { boundedSafeParse } from '../core/validation/bounded-parse';
import { AuthError, HttpError, NetworkError, ParseError } from '../sync/sync-errors';
import { createSyncTransport, type SyncTransport } from '../sync/sync-transport';
import type { SyncTimers } from '../sync/sync-body';
import { apiErrorBodySchema } from '../sync/wire-records';
import { shareRoutePath } from './share-routes';
import { shareListSchema, type Share } from './share-records';
import { createShareRequest, type ShareAuth, type ShareFetch } from './share-request';
import { createSharingClient, type SharingCache, type SharingClient } from './sharing-client';
import { createSharingPageTransport, type LocalRoots, type SharingPageTransport } from './sharing-page-transport';

export type ShareEndedReason = 'removed' | 'stopped';
/** A share as the device keeps it: the owner's e-mail is left out. */
export type ListedShare = Omit<Share, 'owner'> & { readonly owner: { readonly userId: string; readonly displayName: string | null; readonly grammaticalGender: Share['owner']['grammaticalGender'] } };

export type ShareService = {
  listShares(): Promise<ListedShare[]>;
  /** A new transport, with its own health check, for the share's channel. */
  channel(shareId: string): Pick<SyncTransport, 'push' | 'pull' | 'deletions'>;
  endedReason(shareId: string): Promise<ShareEndedReason | null>;
  readonly transport: SharingClient;
  readonly pageTransport: SharingPageTransport;
};

export type ShareServiceOptions = {
  readonly origin: string;
  readonly fetch: ShareFetch;
  readonly timers: SyncTimers;
  readonly auth: ShareAuth;
  readonly cache: SharingCache;
  readonly roots: LocalRoots;
  readonly currentUserId: () => Promise<string | null>;
};

const listPath = shareRoutePath('listShares');

async function send(options: ShareServiceOptions, token: string): Promise<Response> {
  try {
    return await options.fetch(`${options.origin}${listPath}`, { method: 'GET', headers: { accept: 'application/json', authorization: `Bearer ${token}` } });
  } catch {
    throw new NetworkError('fetch');
  }
}

async function refreshed(options: ShareServiceOptions): Promise<string> {
  const outcome = await options.auth.refresh();
  if (outcome === 'transient') throw new NetworkError('refresh');
  if (outcome !== 'refreshed') throw new AuthError();
  const token = await options.auth.token();
  if (token === null) throw new AuthError();
  return token;
}

async function jsonOf(response: Response): Promise<unknown> {
  try {
    return JSON.parse(await response.text());
  } catch {
    return undefined;
  }
}

async function listShares(options: ShareServiceOptions): Promise<ListedShare[]> {
  const token = await options.auth.token();
  if (token === null) return [];
  let response = await send(options, token);
  if (response.status === 401) {
    await response.body?.cancel().catch(() => undefined);
    response = await send(options, await refreshed(options));
    if (response.status === 401) throw new AuthError();
  }
  const body = await jsonOf(response);
  if (response.status !== 200) {
    const error = apiErrorBodySchema.safeParse(body);
    throw new HttpError(response.status, error.success ? error.data.error : null, error.success ? (error.data.request_id ?? null) : null);
  }
  const shares = boundedSafeParse(shareListSchema, body);
  if (!shares.success) throw new ParseError(listPath);
  return shares.data.map(({ owner, ...share }) => ({ ...share, owner: { userId: owner.userId, displayName: owner.displayName, grammaticalGender: owner.grammaticalGender } }));
}

export function createShareService(options: ShareServiceOptions): ShareService {
  const origin = options.origin.replace(/\/+$/, '');
  const withOrigin = { ...options, origin };
  const request = createShareRequest({ origin, fetch: options.fetch, auth: options.auth });
  return {
    listShares: () => listShares(withOrigin),
    channel: (shareId) => createSyncTransport(origin, { fetch: options.fetch, timers: options.timers, auth: options.auth, syncPath: `/api/shares/${encodeURIComponent(shareId)}/sync` }),
    async endedReason(shareId) {
      try {
        const answer = await request({ method: 'GET', path: shareRoutePath('listMembers', { id: shareId }) });
        if (answer.status === 403) return 'removed';
        if (answer.status === 404) return 'stopped';
        return null;
      } catch {
        return null;
      }
    },
    transport: createSharingClient({ request, cache: options.cache, currentUserId: options.currentUserId }),
    pageTransport: createSharingPageTransport(request, options.roots),
  };
}
