import { webcrypto } from 'node:crypto';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cachedLockController } from '../lock/lock-for-platform';
import { createPinKit, type PinCrypto } from '../lock/pin-kit';
import { createDeviceStorage, type WebStorage } from '../store/device-storage';
import { createApp } from './app';
import { BUS_CHANNEL, createBus } from './bridge/bus';
import { createDesktopPlatform } from './bridge/platform';

function memory(entries: Record<string, unknown> = {}): WebStorage {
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

const made: { dispose(): void }[] = [];
afterEach(() => {
  for (const m of made.splice(0)) m.dispose();
});

// A host with an empty journal and one visible main window; anything else answers null.
const quietHost = (cmd: string, args?: Record<string, unknown>): Promise<unknown> =>
  Promise.resolve(cmd === 'plugin:nivora-db|journal_read' ? [] : cmd === 'plugin:window|get_all_windows' ? ['main'] : cmd === 'plugin:window|is_visible' ? args?.label === 'main' : null);

function platformOver(backing: WebStorage, invoke = vi.fn(quietHost)) {
  const platform = createDesktopPlatform({
    identity: 'release', label: 'main', os: 'linux', invoke, listen: () => () => {}, guardTarget: null,
    storage: createDeviceStorage(() => backing, () => {}),
  });
  made.push(platform);
  return { platform, invoke };
}

function appOver(backing: WebStorage, options: Partial<Parameters<typeof createApp>[2]> = {}) {
  const { platform, invoke } = platformOver(backing);
  const app = createApp(platform, null, { role: 'main', source: 'device', ...options });
  made.push(app);
  return { app, invoke };
}

describe('createApp', () => {
  it.each([
    ['online', { kind: 'online', id: 'online' }],
    ['server', { kind: 'server', id: 'server' }],
    ['device', { kind: 'device', id: 'local' }],
  ] as const)('normalises the source string %s', (source, normalised) => {
    const { app } = appOver(memory(), { source });
    expect(app.source).toEqual(normalised);
    expect(app.ui.get().source).toBe(normalised.kind);
  });

  it('starts the UI store on the upcoming view without safe mode', () => {
    const { app } = appOver(memory());
    expect(app.ui.get()).toMatchObject({ platform: 'desktop', width: 1440, route: { view: 'upcoming' }, sync: 'synced', calView: 'month', boardBy: 'status' });
    expect(app.ui.get()).not.toHaveProperty('safeMode');
    expect(app.feedback.store.getState()).toMatchObject({ toasts: [], banners: [] });
  });

  it('in safe mode shows the banner at once, ignores the stored theme and writes no preference', async () => {
    const backing = memory({ 'nivora.pref.theme': 'night', 'nivora.pref.language': 'ar' });
    const { app, invoke } = appOver(backing, { safeMode: true });
    expect(app.ui.get().safeMode).toBe(true);
    expect(app.settings.get()).toMatchObject({ theme: 'simple', language: 'ar' });
    app.settings.set('language', 'en');
    expect(backing.getItem('nivora.pref.language')).toBe('"ar"');
    const [banner] = app.feedback.store.getState().banners;
    expect(banner).toMatchObject({ kind: 'safeMode', key: 'crash.safeModeBanner', action: { labelKey: 'crash.leaveSafeMode' } });
    await app.services.ready;
    banner?.action?.run();
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith('app_relaunch', { args: [] }));
    await expect(app.platform.windows.open('timer')).rejects.toThrow('window_open: extra windows are off in safe mode');
  });

  it('raises the generic error when the crash record cannot be stored', () => {
    const full: WebStorage = { ...memory(), setItem: () => { throw Object.assign(new Error('full'), { name: 'QuotaExceededError' }); } };
    const { app } = appOver(full);
    app.crashLoop.recordReload();
    expect(app.feedback.store.getState().toasts).toContainEqual(expect.objectContaining({ tone: 'error', key: 'admin.err.generic' }));
  });

  it('takes every toast that names a task off the screen the moment the session locks', async () => {
    const { app } = appOver(memory(), { session: cachedLockController });
    const lock = cachedLockController(app.platform);
    const kit = createPinKit(webcrypto as unknown as PinCrypto, 1000);
    if (kit === null) throw new Error('WebCrypto is missing');
    lock.attachPinKit(kit);
    expect(await lock.setPin('2468')).toBe('set');
    app.feedback.toast({ key: 'toast.dueNow', params: { title: 'Secret plans' }, group: 'reminder:t1', durationMs: null });
    app.feedback.toast({ key: 'toast.undone' });
    await lock.lockNow();
    expect(app.feedback.store.getState().toasts.map((t) => t.key)).toEqual(['toast.undone']);
  });

  it('mirrors navigation into the UI store', () => {
    const { app } = appOver(memory());
    expect(app.router.go('board')).toBe(true);
    expect(app.ui.get().route.view).toBe('board');
  });
});

it('reports the operating system the host names in its diagnostic report', () => {
  const { app } = appOver(memory());
  expect(JSON.parse(app.diagnostics.text(new Error('x')))).toMatchObject({ os: 'Linux', platform: 'desktop', source: 'device' });
});

it('answers another window flush request on the bus with its own label', async () => {
  const { app } = appOver(memory());
  const peer = createBus({ origin: 'task-1', channel: new BroadcastChannel(BUS_CHANNEL) });
  made.push({ dispose: () => peer.close() });
  const acks: unknown[] = [];
  peer.on('app:flush-ack', (ack) => void acks.push(ack));
  peer.emit('app:flush-request', { request: 'task-1:1' });
  await vi.waitFor(() => expect(acks).toEqual([expect.objectContaining({ request: 'task-1:1', label: app.platform.label, ok: true })]));
});
