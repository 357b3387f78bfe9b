import { describe, expect, it } from 'vitest';
import { createDeviceStorage, type WebStorage } from './device-storage';
import { recentSearches, rememberSearch } from './recent-searches';

function storageOver(items = new Map<string, string>()) {
  const web: WebStorage = {
    get length() {
      return items.size;
    },
    key: (i) => [...items.keys()][i] ?? null,
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => void items.set(k, v),
    removeItem: (k) => void items.delete(k),
  };
  return { items, storage: createDeviceStorage(() => web, () => undefined) };
}

describe('recent searches', () => {
  it('puts the newest first, without repeats, at most five, per source', () => {
    const { storage } = storageOver();
    for (const id of ['t1', 't2', 't3', 't4', 't5', 't6', 't3']) rememberSearch(storage, 'local', { kind: 'task', id });
    rememberSearch(storage, 'online', { kind: 'list', id: 'l1' });
    expect(recentSearches(storage, 'local').map((e) => e.id)).toEqual(['t3', 't6', 't5', 't4', 't2']);
  });

  it('drops stored entries of the wrong shape and keeps the rest', () => {
    const { items, storage } = storageOver();
    items.set('nivora.recentSearches.local', JSON.stringify([{ kind: 'task', id: 't1' }, { kind: 'tag', id: 'x' }, 'junk']));
    expect(recentSearches(storage, 'local')).toEqual([{ kind: 'task', id: 't1' }]);
  });
});
