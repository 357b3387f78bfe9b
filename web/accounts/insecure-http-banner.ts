// The window's warning about a server reached over plain HTTP, until the
// person dismisses it for that server.
import { z } from 'zod';
import type { AppContainer } from '../app/app';
import { findSource, listDataSources } from '../app/boot/startup-source';
import type { DeviceStorage } from '../store/device-storage';
import { readLocalSyncTargetId } from './online/online-choice';
import { onlineServiceUrl } from './online-service';
import { insecureHttpOrigin } from './server-address';

export const INSECURE_HTTP_DISMISSED_KEY = 'nivora.pref.insecureHttpDismissed';
const KEEP_DISMISSED = 50;

type BannerApp = Pick<AppContainer, 'platform' | 'source' | 'feedback'>;

/** The address this window talks to: the open source's, or the server this device's store syncs with. */
function serverAddressOf(storage: DeviceStorage, source: BannerApp['source']): string | null {
  const id = source.kind === 'device' ? readLocalSyncTargetId(storage) : source.id;
  if (id === null) return null;
  const entry = findSource(listDataSources(storage), id) ?? (source.kind === 'device' ? null : { kind: source.kind, url: source.url ?? null });
  if (!entry || entry.kind === 'device') return null;
  return entry.kind === 'online' ? onlineServiceUrl() : entry.url;
}

export const readDismissedOrigins = (storage: DeviceStorage): string[] =>
  storage.read<string[]>(INSECURE_HTTP_DISMISSED_KEY, z.array(z.string().min(1)), []);

/** The list with the origin moved to its end, keeping the newest 50. */
export const dismissedWith = (list: readonly string[], origin: string): string[] =>
  [...list.filter((o) => o !== origin), origin].slice(-KEEP_DISMISSED);

export function mountInsecureHttpBanner(app: BannerApp): () => void {
  const { storage } = app.platform;
  const origin = insecureHttpOrigin(serverAddressOf(storage, app.source) ?? '');
  const clear = () => app.feedback.clearBanner('insecureHttp');
  if (origin === null || readDismissedOrigins(storage).includes(origin)) return clear;
  app.feedback.banner('insecureHttp', {
    key: 'banner.insecureHttp',
    params: { bannerDetail: { key: 'banner.insecureHttpBody' } },
    action: {
      labelKey: 'banner.insecureHttpDismiss',
      run: () => {
        storage.write(INSECURE_HTTP_DISMISSED_KEY, dismissedWith(readDismissedOrigins(storage), origin));
        clear();
      },
    },
  });
  return clear;
}
