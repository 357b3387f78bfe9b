// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage, type DeviceStorage } from '../../store/device-storage';
import {
  applyWindowRoot, ensureDeviceId, installScrollGuard, readLaunchArgs, reloadOnSourceSwitch, routeLaunchLink, windowRoleOf, withStoreOpenLock,
} from './boot-steps';
import { memoryWebStorage as memory } from '../../store/testing/memory-web-storage';

it.each([
  ['the timer window', 'index.html?win=timer', 'timer'],
  ['a role in the wrong case', 'index.html?win=Timer', 'main'],
  ['no parameter', 'index.html', 'main'],
  ['a role in the fragment only', 'index.html#?win=task', 'main'],
  ['a task window with more parameters', 'nivora-app://localhost/index.html?id=t1&win=task&safe=1', 'task'],
])('reads the role of %s', (_label, url, role) => {
  expect(windowRoleOf(url)).toBe(role);
});

describe('ensureDeviceId', () => {
  const ids = { next: () => 'task_0b7e5a52-3c1d-4e8f-9a6b-2c4d6e8f0a1b' };

  it('creates a device id once and reads it back afterwards', () => {
    const storage = createDeviceStorage(memory, () => {});
    const id = ensureDeviceId({ storage, ids });
    expect(id).toBe('dev_0b7e5a52-3c1d-4e8f-9a6b-2c4d6e8f0a1b');
    expect(ensureDeviceId({ storage, ids: { next: () => 'task_other' } })).toBe(id);
  });

  it('ends boot with the reason when the first write is refused', () => {
    const storage: DeviceStorage = { ...createDeviceStorage(memory, () => {}), write: () => ({ ok: false, reason: 'quota' }) };
    expect(() => ensureDeviceId({ storage, ids })).toThrow('Device identity could not be persisted: quota');
  });
});

it('opens stores one window after the other under the lock', async () => {
  // An exclusive lock as Web Locks grants it: in request order, one holder at a time.
  let tail = Promise.resolve();
  const locks = {
    request<T>(_name: string, _options: { mode: 'exclusive' }, task: () => Promise<T>): Promise<T> {
      const run = tail.then(task);
      tail = run.then(() => undefined, () => undefined);
      return run;
    },
  };
  const events: string[] = [];
  const open = (name: string) => async () => {
    events.push(`${name} start`);
    await new Promise((resolve) => setTimeout(resolve, 0));
    events.push(`${name} end`);
  };
  await Promise.all([withStoreOpenLock(open('main'), locks), withStoreOpenLock(open('timer'), locks)]);
  expect(events).toEqual(['main start', 'main end', 'timer start', 'timer end']);
});

it('reads no launch arguments when the host cannot answer', async () => {
  expect(await readLaunchArgs(() => Promise.reject(new Error('not available yet')))).toBeNull();
  expect(await readLaunchArgs(() => Promise.resolve({ url: 7 }))).toBeNull();
  expect(await readLaunchArgs(() => Promise.resolve({ hidden: true, safeMode: true }))).toEqual({ hidden: true, safeMode: true });
});

describe('routeLaunchLink', () => {
  const run = (role: 'main' | 'timer', url: string | null, routed = false) => {
    const showMain = vi.fn(() => Promise.resolve());
    const result = routeLaunchLink({ role, launch: { url }, ready: Promise.resolve(), linksRouted: () => routed, showMain });
    return { result, showMain };
  };

  it.each([
    ['a navigate link in main', 'main', 'nivora://upcoming', false, true],
    ['an action link', 'main', 'nivora://action/complete?task=t', false, false],
    ['a link the link service already routed', 'main', 'nivora://upcoming', true, false],
    ['a link in another window', 'timer', 'nivora://upcoming', false, false],
    ['no link', 'main', null, false, false],
    ['a link of another scheme', 'main', 'other://upcoming', false, false],
  ] as const)('raises the main window for %s: %s', async (_label, role, url, routed, raised) => {
    const { result, showMain } = run(role, url, routed);
    expect(await result).toBe(raised);
    expect(showMain).toHaveBeenCalledTimes(raised ? 1 : 0);
  });
});

describe('reloadOnSourceSwitch', () => {
  it('reloads once on app:reload or when shown after the source changed', () => {
    const handlers: Record<string, () => void> = {};
    let shown: () => void = () => {};
    let active = 'local';
    const platform = {
      bus: { on: (event: string, handler: () => void) => ((handlers[event] = handler), () => {}) },
      windows: { onShown: (cb: () => void) => ((shown = cb), () => {}) },
    };
    const reload = vi.fn();
    reloadOnSourceSwitch(platform as never, 'local', reload, () => active);
    shown();
    expect(reload).not.toHaveBeenCalled();
    active = 'online';
    shown();
    handlers['app:reload']?.();
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

it('applies the default theme for an unknown stored theme', () => {
  const os = { colorScheme: () => 'light' as const, reducedMotion: () => false, reducedTransparency: () => false };
  const prefs = { theme: 'gone', mode: 'light', accentByTheme: { gone: 'x' }, density: 'comfortable', reduceMotion: false, reduceTransparency: false, language: 'en' };
  applyWindowRoot(prefs, os, 'timer', true, document);
  expect(document.documentElement.getAttribute('data-theme')).toBe('simple');
});

describe('installScrollGuard', () => {
  it('puts the window frame back and leaves inner regions alone', () => {
    document.body.innerHTML = '<div id="root"><div class="app"><div class="list"></div></div></div>';
    const stop = installScrollGuard(document);
    const frame = document.querySelector('.app') as HTMLElement;
    const list = document.querySelector('.list') as HTMLElement;
    frame.scrollTop = 40;
    list.scrollTop = 40;
    frame.dispatchEvent(new Event('scroll'));
    list.dispatchEvent(new Event('scroll'));
    stop();
    expect([frame.scrollTop, list.scrollTop]).toEqual([0, 40]);
  });
});
