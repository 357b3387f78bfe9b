// Where a source's account API lives, and a ready account client for it: the
// stored tokens, a refresher that runs only on demand, and the JSON client.
import type { SourceRef } from '../app/app';
import type { Platform } from '../app/bridge/platform';
import { findSource, listDataSources } from '../app/boot/startup-source';
import type { DeviceStorage } from '../store/device-storage';
import { AccountError, accountHttpClient, refreshAccessToken, type AccountRequest } from './account-http';
import { onlineServiceUrl } from './online-service';
import { createTokenRefresher } from './token-refresher';
import { createTokenStore, type TokenStore } from './token-store';

export type AccountPlatform = Pick<Platform, 'secrets' | 'clock' | 'fetch' | 'storage'>;

/** The URL the data-source registry gives the open source, else its own; none for this device. */
function sourceUrlOf(storage: DeviceStorage, source: SourceRef): string | null {
  if (source.kind === 'device') return null;
  const registered = findSource(listDataSources(storage), source.id);
  return registered?.url || source.url || null;
}

/** The origin of the source's account API: its URL, else the hosted service's for anything but a server. */
export function accountOriginOf(storage: DeviceStorage, source: SourceRef): string | null {
  const url = sourceUrlOf(storage, source);
  if (url) return url;
  return source.kind === 'server' ? null : onlineServiceUrl() || null;
}

/** A refresh for one request at a time: the account client refreshes only when a token is refused. */
function onDemandRefresh(platform: AccountPlatform, tokens: TokenStore, sourceId: string, origin: string) {
  const refresher = createTokenRefresher({
    sourceId, store: tokens, clock: platform.clock, exchange: refreshAccessToken(origin, platform.fetch), onInvalid: () => undefined,
  });
  return async () => {
    try {
      return await refresher.refreshNow();
    } finally {
      refresher.stop();
    }
  };
}

export function sourceRequestOf(platform: AccountPlatform, source: SourceRef, tokens: TokenStore): AccountRequest | null {
  const origin = accountOriginOf(platform.storage, source);
  if (origin === null) return null;
  return accountHttpClient({
    origin,
    fetchFn: platform.fetch,
    token: async () => (await tokens.load(source.id))?.accessToken ?? null,
    refresh: onDemandRefresh(platform, tokens, source.id, origin),
  });
}

export function accountClientFor({ platform, source }: { platform: AccountPlatform; source: SourceRef }): AccountRequest | null {
  return sourceRequestOf(platform, source, createTokenStore({ secrets: platform.secrets, clock: platform.clock }));
}

/** The request function of a source without an account origin: every request fails as unreachable. */
export const unreachableRequest: AccountRequest = () => Promise.reject(new AccountError('network'));
