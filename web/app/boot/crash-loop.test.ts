import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage, type DeviceStorage, type WebStorage } from '../../store/device-storage';
import { createCrashLoop } from './crash-loop';

function memory(entries: Record<string, string> = {}): WebStorage {
  const items = new Map(Object.entries(entries));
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

function loopAt(backing: WebStorage) {
  let now = 1_000_000;
  const clock = { now: () => new Date(now) };
  const storage = createDeviceStorage(() => backing, () => {});
  return { advance: (ms: number) => (now += ms), fresh: () => createCrashLoop({ storage, clock }, 'main') };
}

describe('crash loop', () => {
  // The window is 60 s after the reload, inclusive; a crash never loops without a reload before it.
  it.each([
    ['a crash 50 s after a reload', 50_000, true],
    ['a crash exactly 60 s after a reload', 60_000, true],
    ['a crash 61 s after a reload', 61_000, false],
  ])('%s', (_label, after, loop) => {
    const backing = memory();
    const page = loopAt(backing);
    expect(page.fresh().recordCrash().loop).toBe(false);
    page.advance(10_000);
    page.fresh().recordReload();
    page.advance(after);
    // A new page after the reload reads the record from storage.
    expect(page.fresh().recordCrash()).toMatchObject({ loop, state: { count: 2 } });
  });

  it('does not loop after a clean start', () => {
    const page = loopAt(memory());
    const loop = page.fresh();
    loop.recordCrash();
    loop.recordReload();
    loop.recordCleanStart();
    page.advance(1000);
    expect(loop.recordCrash().loop).toBe(false);
  });

  it.each([
    ['a negative count', { lastCrashAt: 1, lastReloadAt: 999_000, count: -1 }],
    ['a fractional count', { lastCrashAt: 1, lastReloadAt: 999_000, count: 1.5 }],
    ['a reload time that is text', { lastCrashAt: 1, lastReloadAt: 'x', count: 1 }],
  ])('ignores a stored record with %s', (_label, record) => {
    const page = loopAt(memory({ 'nivora.crash_state.main': JSON.stringify(record) }));
    expect(page.fresh().peek()).toBeNull();
    expect(page.fresh().recordCrash()).toMatchObject({ loop: false, state: { count: 1 } });
  });

  it('calls the error hook when the record cannot be stored, and keeps it for the page', () => {
    const failing: DeviceStorage = {
      ...createDeviceStorage(() => memory(), () => {}),
      write: () => ({ ok: false, reason: 'quota' }),
    };
    const onError = vi.fn();
    const loop = createCrashLoop({ storage: failing, clock: { now: () => new Date(5000) } }, 'timer', onError);
    loop.recordReload();
    expect(onError).toHaveBeenCalledTimes(1);
    expect(loop.peek()).toEqual({ lastCrashAt: 0, lastReloadAt: 5000, count: 0 });
  });
});
