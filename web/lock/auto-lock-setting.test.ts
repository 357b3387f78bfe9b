// The automatic lock follows the setting changed in its own window, which
// hears no bus echo of its own change.
import { webcrypto } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApp } from '../app/app';
import { createDesktopPlatform } from '../app/bridge/platform';
import { createDeviceStorage } from '../store/device-storage';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { cachedLockController } from './lock-for-platform';
import { createPinKit, type PinCrypto } from './pin-kit';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(new Date('2026-06-01T09:00:00.000Z'));
});
afterEach(() => vi.useRealTimers());

async function unlockedWindow(autoLock: number | null) {
  const platform = createDesktopPlatform({
    identity: 'release', os: 'linux', invoke: vi.fn(() => Promise.resolve(null)), listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  const app = createApp(platform, null, { role: 'main', source: 'device', session: cachedLockController });
  const lock = cachedLockController(platform);
  const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
  if (kit === null) throw new Error('WebCrypto is missing');
  lock.attachPinKit(kit);
  app.settings.set('autoLock', autoLock);
  expect(await lock.setPin('1234')).toBe('set');
  return { app, lock };
}

describe('the automatic-lock setting in the same window', () => {
  it.each<[string, number | null, number | null, string | null, number]>([
    ['from never to five minutes arms the lock', null, 5, '2026-06-01T09:05:00.000Z', 5],
    ['from fifteen to never disarms it', 15, null, null, 20],
  ])('%s', async (_name, before, after, until, minutes) => {
    const { app, lock } = await unlockedWindow(before);
    app.settings.set('autoLock', after);
    expect(lock.get().until).toBe(until);
    await vi.advanceTimersByTimeAsync(minutes * 60000);
    expect(lock.get().unlocked).toBe(until === null);
    app.dispose();
  });
});
