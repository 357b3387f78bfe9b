// The window's source switcher, bound to its app object once: storage, bus,
// health probe, token store, sign-in overlay, drafts of every window, restart.
import { z } from 'zod';
import { onlineServiceUrl } from '../accounts/online-service';
import { unreachableWatcherOf, type UnreachableWatcher } from '../accounts/online/source-watch';
import { createTokenStore } from '../accounts/token-store';
import type { AppContainer } from '../app/app';
import { findSource, listDataSources, onlineSource, thisDeviceSource, type DataSource } from '../app/boot/startup-source';
import { gatherWindowDrafts, switchDraftsOf } from '../app/lifecycle/switch-drafts';
import { otherWindowLabels } from '../app/windows/window-labels';
import { addressSignInKey } from '../sync/engine/address-sign-in';
import { probeServerHealth } from './probe-server-health';
import { createSourceSwitcher, type SourceSwitcher } from './source-switcher';

// Long enough for a busy window to answer; a window that never does keeps its text.
const DRAFTS_WAIT_MS = 3000;

const switchers = new WeakMap<object, SourceSwitcher>();

/** The base URL a source answers at: a server's own, or the online service's. */
export const sourceBaseUrl = (source: DataSource): string | null => (source.kind === 'online' ? onlineServiceUrl() : source.url);

export function currentSourceOf(app: Pick<AppContainer, 'platform' | 'source'>): DataSource {
  return findSource(listDataSources(app.platform.storage), app.source.id) ?? (app.source.kind === 'device' ? thisDeviceSource : onlineSource);
}

/** Opens a sign-in dialog and waits until it is closed. */
export function signInClosed(app: Pick<AppContainer, 'ui'>, overlay: Readonly<Record<string, unknown>>): Promise<void> {
  app.ui.patch({ overlay: { ...overlay, type: 'signIn' } });
  return new Promise((done) => {
    const stop = app.ui.store.subscribe((state) => {
      if (state.overlay?.type === 'signIn') return;
      stop();
      done();
    });
  });
}

/** Opens the sign-in dialog for the target and waits until it is closed. */
export function waitForSignIn(app: Pick<AppContainer, 'ui'>, target: DataSource, origin: string): Promise<void> {
  return signInClosed(app, {
    sourceId: target.id, src: target.kind === 'server' ? 'server' : 'online', origin,
    ...(target.label.trim() === '' ? {} : { name: target.label }),
  });
}

function switcherFor(app: AppContainer): SourceSwitcher {
  const { platform } = app;
  const tokens = createTokenStore({ secrets: platform.secrets, clock: platform.clock });
  const hasSession = async (target: DataSource) => (await tokens.load(target.id)) !== null;
  const requiresSignIn = (target: DataSource) => platform.storage.read(addressSignInKey(target.id), z.boolean(), false);
  return createSourceSwitcher({
    storage: platform.storage,
    bus: platform.bus,
    current: () => currentSourceOf(app),
    pendingCount: () => app.ui.get().pending,
    async probe(target, signal) {
      const base = sourceBaseUrl(target);
      return base === null ? { kind: 'network-error' } : probeServerHealth(platform.fetch, base, signal);
    },
    hasSession,
    requiresSignIn,
    async signIn(target) {
      await waitForSignIn(app, target, sourceBaseUrl(target) ?? '');
      const signedIn = await hasSession(target).catch(() => false);
      if (signedIn && requiresSignIn(target)) platform.storage.write(addressSignInKey(target.id), false);
      return signedIn;
    },
    // Only the main window runs the engine; elsewhere the service answers not-ok.
    syncNow: async () => (await app.sync?.syncNow())?.ok ?? false,
    flushEditors: async () => {},
    drafts: () => gatherWindowDrafts({
      bus: platform.bus,
      own: () => switchDraftsOf(app).list(),
      peers: () => otherWindowLabels(platform.invoke, platform.label),
      timers: { setTimeout: (run, ms) => platform.clock.setTimeout(run, ms), clearTimeout: (h) => platform.clock.clearTimeout(h as never) },
      waitMs: DRAFTS_WAIT_MS,
    }),
    reload: () => platform.lifecycle.relaunch(),
  });
}

export function sourceSwitcherOf(app: AppContainer): SourceSwitcher {
  let switcher = switchers.get(app);
  if (!switcher) {
    switcher = switcherFor(app);
    switchers.set(app, switcher);
    // Watched from the start, so the time it last became unreachable is known when the dialog asks.
    unreachableWatcherFor(app, switcher);
  }
  return switcher;
}

function unreachableWatcherFor(app: AppContainer, switcher: SourceSwitcher): UnreachableWatcher {
  return unreachableWatcherOf({ switcher, ui: app.ui, now: () => app.platform.clock.now().getTime() });
}

/** The app's watcher of its switcher turning unreachable: open, cancel, retry, stay. */
export const sourceWatcherOf = (app: AppContainer): UnreachableWatcher => unreachableWatcherFor(app, sourceSwitcherOf(app));
