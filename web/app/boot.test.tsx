// @vitest-environment jsdom
import { act } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createDeviceStorage, type DeviceStorage } from '../store/device-storage';
import type { SqlExecutor } from '../store/executor';
import { showBootFailure } from './boot/boot-failure';
import { bootWindow, type BootAppOptions, type BootedApp, type BootSeams } from './boot';
import { createDesktopPlatform, type DesktopPlatformOptions } from './bridge/platform';
import { memoryWebStorage as memory } from '../store/testing/memory-web-storage';

const made: { dispose(): void }[] = [];
afterEach(() => {
  for (const p of made.splice(0)) p.dispose();
  document.body.innerHTML = '';
});
beforeEach(() => {
  document.body.innerHTML = '<div id="root"></div>';
});

// The real platform over a fake host that answers launch_args only.
function fakeHost(launch: unknown = { safeMode: false }, storage: DeviceStorage = createDeviceStorage(memory, () => {})) {
  const invoke = vi.fn(async (cmd: string) => (cmd === 'launch_args' ? launch : null));
  const createPlatform = (options: DesktopPlatformOptions) => {
    const platform = createDesktopPlatform({ ...options, os: 'linux', invoke, listen: () => () => {}, guardTarget: null, storage });
    made.push(platform);
    return platform;
  };
  return { invoke, createPlatform };
}

type TestRepos = { readonly pendingCommits: { list(): Promise<readonly unknown[]> } };
type TestApp = BootedApp & { readonly role: string };
const noCommits: TestRepos = { pendingCommits: { list: async () => [] } };
// Boot only hands the executor on in these cases; nothing reads through it.
const unusedExecutor = {} as SqlExecutor;

function appDouble(role: string, extra: Partial<TestApp> = {}): TestApp {
  return { role, readModel: { load: async () => undefined }, feedback: { error: () => '' }, ...extra };
}

function seams(events: string[] = []): BootSeams<TestRepos, TestApp> {
  return {
    selectStartupSource: (_p, deviceId) => {
      events.push(`source for ${deviceId.slice(0, 4)}`);
      return { source: { id: 'local', kind: 'device' }, target: null, fileName: 'nivora.db', origin: deviceId };
    },
    activeSourceId: () => 'local',
    openStore: async ({ fileName }) => {
      events.push(`open ${fileName}`);
      return { repos: noCommits, executor: unusedExecutor };
    },
    createApp: (_p, _r, options) => {
      events.push(`app ${options.role} safe=${options.safeMode} schema=${options.diagnosticSchema}`);
      return appDouble(options.role);
    },
    mount: (_root, _app, role) => void events.push(`mount ${role}`),
  };
}

describe('bootWindow', () => {
  it('runs the steps in order and boots a wrongly cased role as main', async () => {
    const events: string[] = [];
    const host = fakeHost();
    const booted = await bootWindow(seams(events), { doc: document, location: { search: '?win=Timer', reload: vi.fn() }, createPlatform: host.createPlatform });
    expect(booted.role).toBe('main');
    expect(events).toEqual(['source for dev_', 'open nivora.db', 'app main safe=false schema=26', 'mount main']);
  });

  it.each([
    ['the query', '?win=timer&safe=1', { safeMode: false }],
    ['the launch arguments', '?win=timer', { safeMode: true }],
  ])('starts in safe mode from %s', async (_label, search, launch) => {
    const events: string[] = [];
    const host = fakeHost(launch);
    const booted = await bootWindow(seams(events), { doc: document, location: { search, reload: vi.fn() }, createPlatform: host.createPlatform });
    expect(booted.safeMode).toBe(true);
    expect(booted.platform.lifecycle.safeMode()).toBe(true);
    expect(events).toContain('app timer safe=true schema=26');
  });

  it('fails before opening anything when the device id cannot be stored', async () => {
    const refusing: DeviceStorage = { ...createDeviceStorage(memory, () => {}), write: () => ({ ok: false, reason: 'unavailable' }) };
    const events: string[] = [];
    const host = fakeHost({}, refusing);
    await expect(bootWindow(seams(events), { doc: document, location: { search: '', reload: vi.fn() }, createPlatform: host.createPlatform }))
      .rejects.toThrow('Device identity could not be persisted: unavailable');
    expect(events).toEqual([]);
  });

  it('opens the store the registry names, and fails on an invalid active source id', async () => {
    const backing = memory();
    const storage = createDeviceStorage(() => backing, () => {});
    const { selectStartupSource: _own, ...registrySeams } = seams();
    const opened = vi.fn(async () => ({ repos: noCommits, executor: unusedExecutor }));
    const env = { doc: document, location: { search: '', reload: vi.fn() }, createPlatform: fakeHost({}, storage).createPlatform };
    backing.setItem('nivora.pref.activeSourceId', '"online"');
    await bootWindow({ ...registrySeams, openStore: opened }, env);
    expect(opened).toHaveBeenCalledWith(expect.objectContaining({ fileName: 'nivora-src-online.db', origin: expect.stringMatching(/^dev_.+:online$/) }));
    backing.setItem('nivora.pref.dataSources', JSON.stringify([{ id: 'DS_BAD', kind: 'server', label: '', url: 'https://x.example' }]));
    backing.setItem('nivora.pref.activeSourceId', '"DS_BAD"');
    await expect(bootWindow({ ...registrySeams, openStore: opened }, env)).rejects.toThrow('invalid active source id');
    expect(opened).toHaveBeenCalledTimes(1);
  });

  it('hands the opened store and its sync target to the sync start, whose failure fails the boot', async () => {
    const backing = memory();
    const storage = createDeviceStorage(() => backing, () => {});
    const { selectStartupSource: _own, ...registrySeams } = seams();
    const env = { doc: document, location: { search: '', reload: vi.fn() }, createPlatform: fakeHost({}, storage).createPlatform };
    backing.setItem('nivora.pref.dataSources', JSON.stringify([{ id: 'ds_home', kind: 'server', label: 'Home', url: 'http://127.0.0.1:9' }]));
    backing.setItem('nivora.pref.activeSourceId', '"ds_home"');
    const startSync = vi.fn();
    await bootWindow({ ...registrySeams, startSync }, env);
    expect(startSync).toHaveBeenCalledWith(expect.objectContaining({
      executor: unusedExecutor, startup: expect.objectContaining({ target: expect.objectContaining({ id: 'ds_home', url: 'http://127.0.0.1:9' }) }),
    }));
    const refused = () => {
      throw new Error('sync source address unavailable');
    };
    await expect(bootWindow({ ...registrySeams, startSync: refused }, env)).rejects.toThrow('sync source address unavailable');
  });

  it('names the platform by the label the host gave the window, so a second task window is its own', async () => {
    const global = globalThis as Record<string, unknown>;
    global.__NIVORA_DESKTOP__ = { os: 'linux', label: 'task-e2e' };
    try {
      const host = fakeHost();
      const booted = await bootWindow(seams(), { doc: document, location: { search: '?win=task&id=e2e', reload: vi.fn() }, createPlatform: host.createPlatform });
      expect([booted.role, booted.platform.label, booted.platform.bus.origin]).toEqual(['task', 'task-e2e', 'task-e2e']);
    } finally {
      delete global.__NIVORA_DESKTOP__;
    }
  });

  it.each([
    ['a secondary window tells a failed load', '?win=timer', 'fails', 1, [{ key: 'admin.err.generic', group: 'window:timer:load' }]],
    ['a secondary window loads quietly', '?win=compact', 'loads', 1, []],
    ['the main window leaves loading to its views', '?win=main', 'fails', 0, []],
  ] as const)('loads the read model at boot: %s', async (_label, search, outcome, loads, errors) => {
    const load = vi.fn(() => (outcome === 'fails' ? Promise.reject(new Error('store gone')) : Promise.resolve()));
    const error = vi.fn(() => '');
    const base = seams();
    await bootWindow(
      { ...base, createApp: (_p, _r, options) => appDouble(options.role, { readModel: { load }, feedback: { error } }) },
      { doc: document, location: { search, reload: vi.fn() }, createPlatform: fakeHost().createPlatform },
    );
    expect(load).toHaveBeenCalledTimes(loads);
    await vi.waitFor(() => expect(error.mock.calls).toEqual(errors.map((e) => [e])));
  });

  it('hands the quit service a counter over the opened store', async () => {
    const setPendingCounter = vi.fn<(count: () => Promise<number>) => void>();
    // A store without sync (no outbox table) and two commits still pending.
    const executor = { select: async () => [] } as unknown as SqlExecutor;
    const repos: TestRepos = { pendingCommits: { list: async () => [{ id: 'pc1' }, { id: 'pc2' }] } };
    await bootWindow(
      {
        ...seams(),
        openStore: async () => ({ repos, executor }),
        createApp: (_p, _r, options) => appDouble(options.role, { services: { quit: { setPendingCounter } } }),
      },
      { doc: document, location: { search: '', reload: vi.fn() }, createPlatform: fakeHost().createPlatform },
    );
    expect(setPendingCounter).toHaveBeenCalledTimes(1);
    expect(await setPendingCounter.mock.calls[0]?.[0]()).toBe(2);
  });

  it('hands the app the 1.x import wiring over the platform, which refuses to import until the importer lands', async () => {
    let given: BootAppOptions | null = null;
    const host = fakeHost();
    await bootWindow(
      { ...seams(), createApp: (_p, _r, options) => ((given = options), appDouble(options.role)) },
      { doc: document, location: { search: '', reload: vi.fn() }, createPlatform: host.createPlatform },
    );
    const option = (given as BootAppOptions | null)?.v1Import;
    expect(await option?.wiring.probe()).toBeNull();
    expect(host.invoke).toHaveBeenCalledWith('plugin:nivora-db|probe_v1_store', {});
    expect(option?.wiring.deviceId).toMatch(/^dev_/);
    await expect(option?.run()).rejects.toMatchObject({ code: 'unsupported' });
  });

  it('fails without a root element', async () => {
    document.body.innerHTML = '';
    await expect(bootWindow(seams(), { doc: document, location: { search: '', reload: vi.fn() } })).rejects.toThrow('#root is missing');
  });
});

describe('showBootFailure', () => {
  it.each([
    ['English', 'en', 'Something went wrong'],
    ['Arabic', 'ar', 'حدث خطأ ما'],
  ])('shows the fatal screen in %s, logs only the redacted error and shows the window', async (_label, lang, title) => {
    document.documentElement.lang = lang;
    const logger = vi.fn();
    const showCurrentWindow = vi.fn(() => Promise.resolve());
    await act(async () => {
      showBootFailure(new Error('invalid active source id at /home/me/.local'), { doc: document, showCurrentWindow, logger });
    });
    expect(document.querySelector('[role="alert"]')?.textContent).toContain(title);
    expect(document.body.textContent).not.toContain('/home/me');
    expect(showCurrentWindow).toHaveBeenCalledTimes(1);
    expect(logger).toHaveBeenCalledWith('[window] an uncaught error was caught', expect.objectContaining({ message: '‹redacted›' }));
  });

  it('logs a window that cannot be shown and still renders', async () => {
    const log = vi.fn();
    await act(async () => {
      showBootFailure(new Error('x'), { doc: document, showCurrentWindow: () => Promise.reject(new Error('gone')), logger: () => {}, log });
    });
    expect(log).toHaveBeenCalledWith('[windows] showCurrentWindow failed');
    expect(document.querySelector('[role="alert"]')).not.toBeNull();
  });
});
