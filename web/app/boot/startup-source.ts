// Which data source a window opens, decided once at boot from the source
// registry in device storage: the device store, the online service or a server.
import { z } from 'zod';
import type { DeviceStorage } from '../../store/device-storage';

export type DataSource = {
  readonly id: string;
  readonly kind: 'device' | 'online' | 'server';
  readonly label: string;
  readonly url: string | null;
};

export type StartupSource = { readonly source: DataSource; readonly target: DataSource | null; readonly fileName: string; readonly origin: string };

export const thisDeviceSource: DataSource = Object.freeze({ id: 'local', kind: 'device', label: '', url: null });
export const onlineSource: DataSource = Object.freeze({ id: 'online', kind: 'online', label: '', url: null });

export const SOURCE_ID = /^(?:local|online|ds_[0-9a-z]{1,13})$/;
export const SOURCES_KEY = 'nivora.pref.dataSources';
export const ACTIVE_SOURCE_KEY = 'nivora.pref.activeSourceId';
export const SYNC_TARGET_KEY = 'nivora.pref.localSyncTargetId';
const serverEntry = z.object({
  id: z.string().min(1),
  kind: z.literal('server'),
  label: z.string(),
  url: z.string().regex(/^https?:\/\/[^/?#\s]+/i),
});

// Elements that fail the check are skipped here but stay stored for writers.
export function readServerSources(storage: DeviceStorage): DataSource[] {
  const raw = storage.read<unknown[]>(SOURCES_KEY, z.array(z.unknown()), []);
  return raw.flatMap((entry) => {
    const parsed = serverEntry.safeParse(entry);
    return parsed.success ? [{ id: parsed.data.id, kind: 'server' as const, label: parsed.data.label, url: parsed.data.url }] : [];
  });
}

export const listDataSources = (storage: DeviceStorage): DataSource[] => [thisDeviceSource, onlineSource, ...readServerSources(storage)];

export const readActiveSourceId = (storage: DeviceStorage): string =>
  storage.read<string>(ACTIVE_SOURCE_KEY, z.string().min(1), 'local');

export const findSource = (list: readonly DataSource[], id: string): DataSource | null => list.find((s) => s.id === id) ?? null;

export const dataSourceFileName = (id: string): string => (id === 'local' ? 'nivora.db' : `nivora-src-${id}.db`);

/**
 * The server the device store syncs with. A binding to a source no longer listed
 * (removed meanwhile, or naming the device) is cleared: the device store then
 * opens without sync and keeps every row, instead of the window failing to boot.
 */
function boundTarget(storage: DeviceStorage, list: readonly DataSource[]): DataSource | null {
  const bound = storage.read<string | null>(SYNC_TARGET_KEY, z.string().min(1).nullable(), null);
  if (bound === null) return null;
  const target = findSource(list, bound);
  if (target !== null && target.kind !== 'device') return target;
  console.warn('[boot] the device store was bound to a source that is gone; it opens without sync');
  storage.remove(SYNC_TARGET_KEY);
  return null;
}

/** Raises on an inconsistent registry, so boot shows the fatal screen instead of opening the wrong store. */
export function selectStartupSource(
  platform: { storage: DeviceStorage },
  deviceId: string,
  fileNameFor: (id: string) => string = dataSourceFileName,
): StartupSource {
  const list = listDataSources(platform.storage);
  const source = findSource(list, readActiveSourceId(platform.storage)) ?? thisDeviceSource;
  if (!SOURCE_ID.test(source.id)) throw new Error('invalid active source id');
  const target = source.kind === 'device' ? boundTarget(platform.storage, list) : source;
  if (deviceId === '') throw new Error('device identity unavailable');
  return { source, target, fileName: fileNameFor(source.id), origin: source.id === 'local' ? deviceId : `${deviceId}:${source.id}` };
}
