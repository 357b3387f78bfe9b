// Test helper: a window's app object over a real store file, opened the way
// boot opens it, through the database plugin's harness.
import { afterAll, afterEach, beforeAll } from 'vitest';
import type { WriteOp } from '../../commands/store-shapes';
import { createDeviceStorage } from '../../store/device-storage';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { createApp, type CreateAppOptions } from '../app';
import { createDesktopPlatform } from '../bridge/platform';
import { openWindowStore } from '../boot/store-open';

let files = 0;

/** A start without arguments, as the host answers it. */
const PLAIN_LAUNCH = {
  identity: 'release', scheme: 'nivora', hidden: false, opener: null, quit: false, safeMode: false, url: null, linkRejected: false, osLayoutDir: 'ltr',
};

/**
 * The plugin harness behind the host's other answers a window needs at start
 * (launch at login, launch arguments). No window is on a screen here, so none
 * counts as shown, and nothing that waits for one (the guided tour) starts.
 */
export function hostOverHarness(harness: Pick<Harness, 'invoke'>) {
  return (cmd: string, args?: Record<string, unknown>) => {
    if (cmd.startsWith('plugin:autostart|')) return Promise.resolve(null);
    if (cmd === 'launch_args') return Promise.resolve(PLAIN_LAUNCH);
    if (cmd === 'plugin:window|is_visible') return Promise.resolve(false);
    return harness.invoke(cmd, args ?? {});
  };
}

/** A window labelled `label` on the store file, its read model and data loaded. */
async function windowOn(harness: Harness, fileName: string, label: string, seed: readonly WriteOp[], session?: CreateAppOptions['session']) {
  const platform = createDesktopPlatform({
    identity: 'release', label, os: 'linux', invoke: hostOverHarness(harness), listen: () => () => {},
    guardTarget: null, storage: createDeviceStorage(memoryWebStorage, () => {}),
  });
  const { executor, repos } = await openWindowStore(
    { platform, fileName, origin: 'dev_test' },
    { storage: memoryWebStorage(), locks: null },
  );
  if (seed.length > 0) await repos.apply(seed, { now: platform.clock.now().toISOString(), origin: 'command' });
  const app = createApp(platform, repos, { role: label === 'main' ? 'main' : 'task', source: 'device', ...(session ? { session } : {}) });
  await app.readModel.load();
  await app.data.load();
  return {
    app,
    repos,
    executor,
    async close() {
      app.dispose();
      await executor.close();
      platform.dispose();
    },
  };
}

/**
 * A main window on a fresh store holding `seed`; `close` ends the app, the store and the platform.
 * `peer` opens another window on the same file, whose commits reach this one over the bus; the caller closes it.
 */
export async function appOnStore(harness: Harness, seed: readonly WriteOp[], session?: CreateAppOptions['session']) {
  files += 1;
  const fileName = `app-on-store-${files}.db`;
  const main = await windowOn(harness, fileName, 'main', seed, session);
  return { ...main, peer: (label: string) => windowOn(harness, fileName, label, []) };
}

/**
 * For a describe block: starts the plugin harness once; after each test, closes
 * the windows `open` opened and runs whatever the test handed to `afterTest`.
 */
export function appsOnStore() {
  let harness: Harness | null = null;
  const ends: (() => unknown)[] = [];
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());
  afterEach(async () => {
    // Last in, first out: watchers stop before the windows they watch close.
    for (const end of ends.splice(0).reverse()) await end();
  });
  return {
    /** `session`: the window's lock controller, for a test of what the lock hides. */
    async open(seed: readonly WriteOp[], session?: CreateAppOptions['session']) {
      if (!harness) throw new Error('appsOnStore: open is for tests, after the harness started');
      const w = await appOnStore(harness, seed, session);
      ends.push(w.close);
      return w;
    },
    afterTest: (...fns: (() => unknown)[]) => void ends.push(...fns),
  };
}
