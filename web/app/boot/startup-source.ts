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

const SOURCE_ID = /^(?:local|online|ds_[0-9a-z]{1,13})$/;
const serverEntry = z.object({
  id: z.string().min(1),
  kind: z.literal('server'),
  label: z.string(),
  url: z.string().regex(/^https?:\/\/[^/?#\s]+/i),
});

// Elements that fail the check are skipped here but stay stored for writers.
export function readServerSources(storage: DeviceStorage): DataSource[] {
  const raw = storage.read<unknown[]>('nivora.pref.dataSources', z.array(z.unknown()), []);
  return raw.flatMap((entry) => {
    const parsed = serverEntry.safeParse(entry);
    return parsed.success ? [{ id: parsed.data.id, kind: 'server' as const, label: parsed.data.label, url: parsed.data.url }] : [];
  });
}

export const listDataSources = (storage: DeviceStorage): DataSource[] => [thisDeviceSource, onlineSource, ...readServerSources(storage)];

export const readActiveSourceId = (storage: DeviceStorage): string =>
  storage.read<string>('nivora.pref.activeSourceId', z.string().min(1), 'local');

export const findSource = (list: readonly DataSource[], id: string): DataSource | null => list.find((s) => s.id === id) ?? null;

export const dataSourceFileName = (id: string): string => (id === 'local' ? 'nivora.db' : `nivora-src-${id}.db`);

/** Raises on an inconsistent registry, so boot shows the fatal screen instead of opening the wrong store. */
export function selectStartupSource(
  platform: { storage: DeviceStorage },
  deviceId: string,
  fileNameFor: (id: string) => string = dataSourceFileName,
): StartupSource {
  const list = listDataSources(platform.storage);
  const source = findSource(list, readActiveSourceId(platform.storage)) ?? thisDeviceSource;
  if (!SOURCE_ID.test(source.id)) throw new Error('invalid active source id');
  const bound = platform.storage.read<string | null>('nivora.pref.localSyncTargetId', z.string().min(1).nullable(), null);
  let target: DataSource | null = source;
  if (source.kind === 'device') {
    target = bound === null ? null : findSource(list, bound);
    if (bound !== null && (target === null || target.kind === 'device')) throw new Error('bound source unavailable');
  }
  if (deviceId === '') throw new Error('device identity unavailable');
  return { source, target, fileName: fileNameFor(source.id), origin: source.id === 'local' ? deviceId : `${deviceId}:${source.id}` };
}
