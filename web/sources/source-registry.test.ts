// The registry's writers over real device storage: only their own element
// changes, entries that fail the check stay stored, names and ids as shown.
import { describe, expect, it } from 'vitest';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { listDataSources } from '../app/boot/startup-source';
import {
  addServerSource, nextServerSourceId, removeServerEntry, renameServerSource, resolveDataSource, sourceDisplayLabel, stripHttpsScheme,
} from './source-registry';

const KEY = 'nivora.pref.dataSources';
const good = { id: 'ds_a1', kind: 'server', label: 'Office', url: 'https://tasks.example.org' };
const ftp = { id: 'ds_b2', kind: 'server', label: 'Old', url: 'ftp://files.example.org' };

function storageWith(list: unknown) {
  const web = memoryWebStorage();
  if (list !== undefined) web.setItem(KEY, JSON.stringify(list));
  return { web, storage: createDeviceStorage(() => web, () => {}), stored: () => JSON.parse(web.getItem(KEY) ?? 'null') as unknown };
}

describe('the source registry', () => {
  it.each([
    ['two blanks and an upper-case scheme', '  ', 'HTTPS://192.168.1.10:8787//', '192.168.1.10:8787'],
    ['a name', ' Home ', 'https://h.example', 'Home'],
    ['no address', '', null, ''],
    ['plain http', '', 'http://nas.local:8787/', 'nas.local:8787'],
  ])('shows %s', (_label, name, url, shown) => {
    expect(sourceDisplayLabel(name, url)).toBe(shown);
  });

  it('strips only https beside a name', () => {
    expect([stripHttpsScheme('https://a.example//'), stripHttpsScheme('http://nas.local')]).toEqual(['a.example', 'http://nas.local']);
  });

  it.each([
    [[], 35, 'ds_z'],
    [['ds_z'], 35, 'ds_10'],
    [['ds_0'], -4.5, 'ds_1'],
  ])('numbers a new server past %j from %d', (used, start, id) => {
    expect(nextServerSourceId(new Set(used), start)).toBe(id);
  });

  it('renames and removes one server, keeping the entries that fail the check', () => {
    const { storage, stored } = storageWith([good, ftp, 7]);
    expect(listDataSources(storage).map((s) => s.id)).toEqual(['local', 'online', 'ds_a1']);
    expect(renameServerSource(storage, 'ds_a1', '  Team  ')).toBe(true);
    expect(stored()).toEqual([{ ...good, label: 'Team' }, ftp, 7]);
    expect(renameServerSource(storage, 'ds_a1', '   ')).toBe(true);
    expect(renameServerSource(storage, 'ds_b2', 'Not valid')).toBe(false);
    expect(removeServerEntry(storage, 'ds_a1').ok).toBe(true);
    expect(stored()).toEqual([ftp, 7]);
  });

  it.each([
    ['the same address', 'tasks.example.org'],
    ['its https form with a slash', 'https://TASKS.example.org/'],
  ])('answers the stored server for %s and writes nothing', (_label, typed) => {
    const { storage, stored } = storageWith([good]);
    expect(addServerSource(storage, typed, 1000)?.id).toBe('ds_a1');
    expect(stored()).toEqual([good]);
  });

  it('adds a new server with a time-based id, and refuses what does not parse', () => {
    const { storage, stored } = storageWith(undefined);
    expect(addServerSource(storage, 'ftp://x', 36)).toBeNull();
    expect(addServerSource(storage, 'nas.local:8787', 36)).toEqual({ id: 'ds_10', kind: 'server', label: 'nas.local:8787', url: 'nas.local:8787' });
    expect(stored()).toEqual([{ id: 'ds_10', kind: 'server', label: 'nas.local:8787', url: 'nas.local:8787' }]);
  });

  it.each([
    ['a stored server, by its shown label', { id: 'ds_a1', kind: 'server' as const }, { ...good }],
    ['a removed server, from its address', { id: 'ds_gone', kind: 'server' as const, url: 'https://gone.example/' }, { id: 'ds_gone', kind: 'server', label: 'gone.example', url: 'https://gone.example/' }],
    ['the device', { id: 'local', kind: 'device' as const }, { id: 'local', kind: 'device', label: '', url: null }],
    ['a removed server without an address', { id: 'ds_gone', kind: 'server' as const, url: null }, null],
  ])('resolves %s', (_label, open, expected) => {
    expect(resolveDataSource(storageWith([good]).storage, open)).toEqual(expected);
  });
});
