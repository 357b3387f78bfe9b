import { describe, expect, it } from 'vitest';
import { createDeviceStorage, type WebStorage } from '../../store/device-storage';
import { listDataSources, selectStartupSource } from './startup-source';

function storageWith(entries: Record<string, unknown>) {
  const items = new Map(Object.entries(entries).map(([k, v]) => [k, JSON.stringify(v)]));
  const backing: WebStorage = {
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => void items.set(k, v),
    removeItem: (k) => void items.delete(k),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
  return { storage: createDeviceStorage(() => backing, () => {}), items };
}

const server = { id: 'ds_k1', kind: 'server', label: 'Team', url: 'https://tasks.example' };

describe('selectStartupSource', () => {
  it.each([
    ['nothing stored', {}, 'local', null, 'nivora.db', 'dev_1'],
    ['the online service', { 'nivora.pref.activeSourceId': 'online' }, 'online', 'online', 'nivora-src-online.db', 'dev_1:online'],
    ['a listed server', { 'nivora.pref.dataSources': [server], 'nivora.pref.activeSourceId': 'ds_k1' }, 'ds_k1', 'ds_k1', 'nivora-src-ds_k1.db', 'dev_1:ds_k1'],
    ['a removed server', { 'nivora.pref.activeSourceId': 'ds_gone' }, 'local', null, 'nivora.db', 'dev_1'],
    ['the device bound to a server', { 'nivora.pref.dataSources': [server], 'nivora.pref.localSyncTargetId': 'ds_k1' }, 'local', 'ds_k1', 'nivora.db', 'dev_1'],
  ])('opens the right store with %s', (_label, stored, sourceId, targetId, fileName, origin) => {
    const picked = selectStartupSource(storageWith(stored), 'dev_1');
    expect(picked.source.id).toBe(sourceId);
    expect(picked.target?.id ?? null).toBe(targetId);
    expect({ fileName: picked.fileName, origin: picked.origin }).toEqual({ fileName, origin });
  });

  it.each([
    ['a listed server with a malformed id', { 'nivora.pref.dataSources': [{ ...server, id: 'DS_BAD' }], 'nivora.pref.activeSourceId': 'DS_BAD' }, '', 'invalid active source id'],
    ['no device id', {}, '', 'device identity unavailable'],
  ])('refuses %s', (_label, stored, deviceId, message) => {
    expect(() => selectStartupSource(storageWith(stored), deviceId)).toThrow(message);
  });

  // A stale binding used to stop the boot; the window now opens its own store without sync.
  it.each([
    ['a server no longer listed', 'ds_gone'],
    ['the device itself', 'local'],
  ])('opens the device store without sync when bound to %s, clearing the binding', (_label, bound) => {
    const stored = storageWith({ 'nivora.pref.dataSources': [server], 'nivora.pref.localSyncTargetId': bound });
    const picked = selectStartupSource(stored, 'dev_1');
    expect({ source: picked.source.id, target: picked.target, fileName: picked.fileName }).toEqual({ source: 'local', target: null, fileName: 'nivora.db' });
    expect(stored.items.has('nivora.pref.localSyncTargetId')).toBe(false);
    expect(stored.items.has('nivora.pref.dataSources')).toBe(true);
  });

  it('skips server entries that fail their check', () => {
    const list = listDataSources(storageWith({ 'nivora.pref.dataSources': [server, { id: 'ds_x', kind: 'server', label: 'x', url: 'ftp://x' }, 7] }).storage);
    expect(list.map((s) => s.id)).toEqual(['local', 'online', 'ds_k1']);
  });
});
