import { z } from 'zod';
import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage, type WebStorage } from '../../store/device-storage';
import { isSafeMode, leaveSafeMode, relaunchBrowserWindow, safeModeStorage, safeModeWindows } from './safe-mode';

function memoryStorage(entries: Record<string, unknown>): WebStorage {
  const items = new Map(Object.entries(entries).map(([k, v]) => [k, JSON.stringify(v)]));
  return {
    getItem: (k) => items.get(k) ?? null,
    setItem: (k, v) => void items.set(k, v),
    removeItem: (k) => void items.delete(k),
    key: (i) => [...items.keys()][i] ?? null,
    get length() {
      return items.size;
    },
  };
}

it.each([
  ['?safe=1', '?safe=1', undefined, true],
  ['safe=1 without "?"', 'win=main&safe=1', undefined, true],
  ['safe=true', '?safe=true', undefined, false],
  ['the launch flag', '', true, true],
  ['a launch flag that is only truthy', '', 'yes', false],
])('reads safe mode from %s', (_label, query, flag, safe) => {
  expect(isSafeMode(query, flag)).toBe(safe);
});

describe('safeModeStorage', () => {
  const stored = {
    'nivora.pref.theme': 'night',
    'nivora.pref.language': 'ar',
    'nivora.viewPrefs.local': { views: {} },
    'nivora.device.id': 'dev_1',
  };
  const build = () => {
    const backing = memoryStorage(stored);
    return { backing, storage: safeModeStorage(createDeviceStorage(() => backing, () => {})) };
  };

  it.each([
    ['the stored theme is ignored', 'nivora.pref.theme', 'simple'],
    ['the stored language still reads', 'nivora.pref.language', 'ar'],
    ['view preferences are ignored', 'nivora.viewPrefs.local', 'simple'],
    ['other keys pass through', 'nivora.device.id', 'dev_1'],
  ])('reads: %s', (_label, key, value) => {
    expect(build().storage.read(key, z.unknown(), 'simple')).toEqual(value);
  });

  it('refuses protected writes and removals, the still-read keys included, and keeps what was stored', () => {
    const { backing, storage } = build();
    expect(storage.write('nivora.pref.language', 'en')).toEqual({ ok: false, reason: 'unavailable' });
    expect(storage.write('nivora.windowState', {})).toEqual({ ok: false, reason: 'unavailable' });
    storage.remove('nivora.pref.theme');
    expect(backing.getItem('nivora.pref.language')).toBe('"ar"');
    expect(backing.getItem('nivora.pref.theme')).toBe('"night"');
    expect(storage.write('nivora.crash_state.main', { count: 1 })).toEqual({ ok: true });
    expect(storage.keys('nivora.pref.')).toEqual(['nivora.pref.language', 'nivora.pref.theme']);
  });
});

describe('safeModeWindows', () => {
  it('refuses extra windows and lets main and capture open', async () => {
    const open = vi.fn((role: string) => Promise.resolve({ label: role }));
    const focus = vi.fn();
    const windows = safeModeWindows({ open, focus });
    // Refused as the host refuses it, so a launch flag's window gives way to main.
    await expect(windows.open('timer')).rejects.toMatchObject({ message: 'window_open: extra windows are off in safe mode', code: 'unsupported', nativeCode: 'safeMode' });
    await expect(windows.open('capture')).resolves.toEqual({ label: 'capture' });
    expect(open).toHaveBeenCalledTimes(1);
    expect(windows.focus).toBe(focus);
  });
});

it('leaves safe mode by relaunching without it', async () => {
  const relaunch = vi.fn(() => Promise.resolve());
  await leaveSafeMode({ relaunch });
  expect(relaunch).toHaveBeenCalledWith({ safeMode: false });
});

describe('relaunchBrowserWindow', () => {
  const at = (href: string) => ({ href, assign: vi.fn(), reload: vi.fn() });

  it.each([
    ['enters', 'https://a.example/index.html?win=main', true, 'https://a.example/index.html?win=main&safe=1'],
    ['leaves', 'https://a.example/index.html?win=main&safe=1', false, 'https://a.example/index.html?win=main'],
  ])('%s safe mode through the address', (_label, href, safeMode, target) => {
    const location = at(href);
    relaunchBrowserWindow(location, { safeMode });
    expect(location.assign).toHaveBeenCalledWith(target);
  });

  it('reloads when there is no wish or the address stays the same', () => {
    const plain = at('https://a.example/?safe=1');
    relaunchBrowserWindow(plain);
    relaunchBrowserWindow(plain, { safeMode: true });
    expect(plain.reload).toHaveBeenCalledTimes(2);
    expect(plain.assign).not.toHaveBeenCalled();
  });
});
