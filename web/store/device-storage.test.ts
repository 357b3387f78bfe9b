import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { createDeviceStorage, type WebStorage } from './device-storage';
import { clearViewPrefs, readViewPrefs, writeViewPrefs } from './view-prefs';

function memoryStorage(failWith?: string): WebStorage & { items: Map<string, string> } {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => {
      if (failWith) throw Object.assign(new Error(failWith), { name: failWith });
      items.set(k, v);
    },
    removeItem: (k) => void items.delete(k),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
}

function setup(failWith?: string) {
  const backing = memoryStorage(failWith);
  const logs: string[] = [];
  const storage = createDeviceStorage(() => backing, (m) => logs.push(m));
  return { backing, logs, storage };
}

describe('device storage', () => {
  it('refuses a key outside the scheme and stores nothing', () => {
    const { backing, logs, storage } = setup();
    expect(storage.write('theme', 'dark')).toEqual({ ok: false, reason: 'invalid-key' });
    expect(backing.items.size).toBe(0);
    expect(logs).toEqual(['[storage] refused key "theme" (expected nivora.<store>.<key>)']);
  });

  it.each([
    ['a value failing its schema', '"loud"', 'invalid value for nivora.pref.mode; default used'],
    ['text that is not JSON', '{', 'unreadable value for nivora.pref.mode; default used'],
  ])('answers the default for %s', (_label, raw, message) => {
    const { backing, logs, storage } = setup();
    backing.items.set('nivora.pref.mode', raw);
    expect(storage.read('nivora.pref.mode', z.enum(['light', 'dark']), 'light')).toBe('light');
    expect(logs).toEqual([`[storage] ${message}`]);
  });

  it('reads back values written while every write throws', () => {
    const { logs, storage } = setup('SecurityError');
    expect(storage.write('nivora.pref.mode', 'dark')).toEqual({ ok: false, reason: 'unavailable' });
    expect(storage.read('nivora.pref.mode', z.string(), 'light')).toBe('dark');
    expect(storage.persistent).toBe(false);
    expect(storage.keys('nivora.pref.')).toEqual(['nivora.pref.mode']);
    expect(logs[0]).toBe('[storage] device storage unavailable; values are kept for this session only');
  });

  it('names a full storage as quota and keeps the value for the session', () => {
    const { storage } = setup('QuotaExceededError');
    expect(storage.write('nivora.pref.mode', 'dark')).toEqual({ ok: false, reason: 'quota' });
    expect(storage.read('nivora.pref.mode', z.string(), 'light')).toBe('dark');
    expect(storage.persistent).toBe(true);
  });

  it('works without any storage and refuses values with no JSON text', () => {
    const storage = createDeviceStorage(() => {
      throw new Error('denied');
    }, () => {});
    expect(storage.write('nivora.x.y', 1)).toEqual({ ok: false, reason: 'unavailable' });
    expect(storage.read('nivora.x.y', z.number(), 0)).toBe(1);
    expect(storage.write('nivora.x.z', undefined)).toEqual({ ok: false, reason: 'unserializable' });
  });
});

describe('view preferences', () => {
  it('answers an empty object for a key never written and prefers a window entry', () => {
    const { backing, storage } = setup();
    expect(readViewPrefs(storage, 'local', 'board')).toEqual({});
    writeViewPrefs(storage, 'local', 'board', { group: 'status' });
    const stored = JSON.parse(backing.items.get('nivora.viewPrefs.local') ?? '{}');
    backing.items.set('nivora.viewPrefs.local', JSON.stringify({ ...stored, windows: { 'sticky-1': { board: { group: 'urg' } } } }));
    expect(readViewPrefs(storage, 'local', 'board', 'sticky-1')).toEqual({ group: 'urg' });
    expect(readViewPrefs(storage, 'local', 'board', 'main')).toEqual({ group: 'status' });
  });

  it('clears a view from every window and undoes it', () => {
    const { backing, storage } = setup();
    const record = { views: { board: { a: 1 }, calendar: { b: 2 } }, windows: { w1: { board: { c: 3 } }, w2: 'junk' } };
    backing.items.set('nivora.viewPrefs.local', JSON.stringify(record));
    const { undo } = clearViewPrefs(storage, 'local', 'board');
    expect(readViewPrefs(storage, 'local', 'board', 'w1')).toEqual({});
    expect(readViewPrefs(storage, 'local', 'calendar')).toEqual({ b: 2 });
    undo();
    expect(readViewPrefs(storage, 'local', 'board', 'w1')).toEqual({ c: 3 });
  });
});
