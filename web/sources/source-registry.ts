// Writing the registry of data sources in device storage: new servers, names,
// removals and the active source. Every writer reads the raw stored array and
// changes only its own element, so entries that fail the check stay stored.
import { z } from 'zod';
import { parseServerAddress } from '../accounts/server-address';
import {
  ACTIVE_SOURCE_KEY, SOURCES_KEY, findSource, listDataSources, readServerSources, type DataSource,
} from '../app/boot/startup-source';
import type { DeviceStorage, WriteResult } from '../store/device-storage';

export type ServerEntry = { readonly id: string; readonly kind: 'server'; readonly label: string; readonly url: string };

const rawList = (storage: DeviceStorage): unknown[] => storage.read<unknown[]>(SOURCES_KEY, z.array(z.unknown()), []);

const idOf = (entry: unknown): unknown =>
  typeof entry === 'object' && entry !== null && !Array.isArray(entry) ? (entry as { id?: unknown }).id : undefined;

export const writeActiveSourceId = (storage: DeviceStorage, id: string): WriteResult => storage.write(ACTIVE_SOURCE_KEY, id);

/** The label a person sees: the trimmed name, else the address without its scheme and trailing slashes. */
export function sourceDisplayLabel(label: string, url: string | null): string {
  const name = label.trim();
  if (name !== '') return name;
  if (url === null) return '';
  return url.replace(/^https?:\/\//i, '').replace(/\/+$/, '');
}

/** A server's address beside its name: only https is taken for granted. */
export const stripHttpsScheme = (url: string): string => url.replace(/^https:\/\//i, '').replace(/\/+$/, '');

/** The registry's record of the source a window has open, or a record rebuilt from it when it was removed meanwhile. */
export function resolveDataSource(storage: DeviceStorage, open: { readonly id: string; readonly kind: DataSource['kind']; readonly url?: string | null }): DataSource | null {
  const found = findSource(listDataSources(storage), open.id);
  if (found) return found.kind === 'server' ? { ...found, label: sourceDisplayLabel(found.label, found.url) } : found;
  const url = open.url ?? null;
  if (open.kind === 'device' || url === null || url === '') return null;
  if (open.kind === 'online') return { id: open.id, kind: 'online', label: '', url };
  return { id: open.id, kind: 'server', label: sourceDisplayLabel('', url), url };
}

/** "ds_" and the base-36 text of the first unused counter from `start`. */
export function nextServerSourceId(used: ReadonlySet<string>, start: number): string {
  let n = Math.max(0, Math.floor(Number.isFinite(start) ? start : 0));
  while (used.has(`ds_${n.toString(36)}`)) n += 1;
  return `ds_${n.toString(36)}`;
}

/** Writes the list with `entry` in place of the element of its id, or appended. */
export function saveServerEntry(storage: DeviceStorage, entry: ServerEntry): WriteResult {
  const raw = rawList(storage);
  const at = raw.findIndex((e) => idOf(e) === entry.id);
  const next = at < 0 ? [...raw, entry] : raw.map((e, i) => (i === at ? entry : e));
  return storage.write(SOURCES_KEY, next);
}

/** Drops the element of `id`; the others, valid or not, stay as stored. */
export function removeServerEntry(storage: DeviceStorage, id: string): WriteResult {
  return storage.write(SOURCES_KEY, rawList(storage).filter((e) => idOf(e) !== id));
}

/** The URLs an address may answer at: the https try of a local host typed without a scheme, then the parsed one. */
export function candidateUrls(address: string): string[] {
  const parsed = parseServerAddress(address);
  if (!parsed.ok) return [];
  return parsed.httpsFirst === null ? [parsed.url] : [parsed.httpsFirst, parsed.url];
}

/** The stored server already at one of `urls`, apart from `except`. */
export function serverAtUrls(storage: DeviceStorage, urls: readonly string[], except: string | null = null): DataSource | null {
  return readServerSources(storage).find((s) => {
    if (s.id === except || s.url === null) return false;
    const parsed = parseServerAddress(s.url);
    return parsed.ok && urls.includes(parsed.url);
  }) ?? null;
}

/** A server for a typed address: the stored one at the same address, or a new one; null when it cannot be saved. */
export function addServerSource(storage: DeviceStorage, address: string, now: number): DataSource | null {
  const urls = candidateUrls(address);
  if (urls.length === 0) return null;
  const known = serverAtUrls(storage, urls);
  if (known) return known;
  const id = nextServerSourceId(new Set(listDataSources(storage).map((s) => s.id)), now);
  const entry: ServerEntry = { id, kind: 'server', label: sourceDisplayLabel('', address), url: address };
  return saveServerEntry(storage, entry).ok ? entry : null;
}

/** Names a stored server; blanks change nothing. False when it is not stored or the write failed. */
export function renameServerSource(storage: DeviceStorage, id: string, name: string): boolean {
  const label = name.trim();
  if (label === '') return true;
  if (!readServerSources(storage).some((s) => s.id === id)) return false;
  const raw = rawList(storage);
  return storage.write(SOURCES_KEY, raw.map((e) => (idOf(e) === id ? { ...(e as object), label } : e))).ok;
}
