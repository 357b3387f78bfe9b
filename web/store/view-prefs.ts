// Per-source view options: one shared entry per view, with optional
// per-window overrides.
import { z } from 'zod';
import type { DeviceStorage } from './device-storage';

type Options = Record<string, unknown>;
export type ViewPrefs = { views: Record<string, Options>; windows: Record<string, Record<string, Options>> };

const isOptions = (v: unknown): v is Options => typeof v === 'object' && v !== null && !Array.isArray(v);

function keepOptions(value: unknown): Record<string, Options> {
  if (!isOptions(value)) return {};
  return Object.fromEntries(Object.entries(value).filter(([, v]) => isOptions(v))) as Record<string, Options>;
}

// Unreadable entries are dropped one by one rather than losing the record.
const viewPrefsSchema = z.unknown().transform((value): ViewPrefs => {
  const record = isOptions(value) ? value : {};
  const windows = isOptions(record.windows) ? record.windows : {};
  return {
    views: keepOptions(record.views),
    windows: Object.fromEntries(Object.entries(windows).filter(([, v]) => isOptions(v)).map(([k, v]) => [k, keepOptions(v)])),
  };
});

const keyOf = (sourceId: string) => `nivora.viewPrefs.${sourceId}`;
const empty = (): ViewPrefs => ({ views: {}, windows: {} });

function readAll(storage: DeviceStorage, sourceId: string): ViewPrefs {
  return storage.read(keyOf(sourceId), viewPrefsSchema, empty());
}

export function readViewPrefs(storage: DeviceStorage, sourceId: string, viewKey: string, label?: string): Options {
  const prefs = readAll(storage, sourceId);
  return (label !== undefined ? prefs.windows[label]?.[viewKey] : undefined) ?? prefs.views[viewKey] ?? {};
}

export function writeViewPrefs(storage: DeviceStorage, sourceId: string, viewKey: string, options: Options): boolean {
  const prefs = readAll(storage, sourceId);
  return storage.write(keyOf(sourceId), { ...prefs, views: { ...prefs.views, [viewKey]: options } }).ok;
}

export function clearViewPrefs(storage: DeviceStorage, sourceId: string, viewKey: string): { undo: () => void } {
  const before = readAll(storage, sourceId);
  const drop = (map: Record<string, Options>) => Object.fromEntries(Object.entries(map).filter(([k]) => k !== viewKey));
  storage.write(keyOf(sourceId), {
    views: drop(before.views),
    windows: Object.fromEntries(Object.entries(before.windows).map(([label, map]) => [label, drop(map)])),
  });
  return { undo: () => void storage.write(keyOf(sourceId), before) };
}
