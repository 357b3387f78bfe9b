// A desktop window's one door to the host and the browser. Members whose
// subsystems are not here yet answer "unsupported" until they land.
import { createDeviceStorage, type DeviceStorage } from '../../store/device-storage';
import { createHostJournal } from '../../store/host-journal';
import { createDeepLinks } from './deep-links';
import { createDesktopFiles } from './desktop-files';
import { deepLinkScheme } from '../routing/deep-link';
import { invoke as bridgeInvoke, listen as bridgeListen, type Invoke } from './bridge';
import { createBus, openBusChannel, type Bus } from './bus';
import { createClipboard } from './clipboard';
import {
  createDesktopWindows, createOpener, createSingleInstance, desktopNotifications,
} from './desktop-services';
import { createDesktopLifecycle } from './lifecycle';
import { dbErrorOf, hostError, mapRejections } from './host-errors';
import { installBrowserKeyGuard } from './key-guard';
import {
  connectivityHint, createClock, createIdFactory, createInput, createLayout, createOsPrefs,
} from './platform-base';
import {
  desktopCapabilities, readDesktopDescriptor, windowLabelOf, type BuildIdentity, type DesktopOs,
} from './platform-capabilities';
import { createReplicas } from './replica-files';
import { createSecretStore } from './secret-store';
import { createSessionBridge } from './session-bridge';
import { createGlobalShortcuts, type GlobalShortcuts } from './global-shortcuts';
import { createTrayBridge, type TrayClient } from './tray-bridge';
import { createHostFetch } from '../../net/host-fetch';
import { hostHttpClient } from '../../net/host-http-client';
import { desktopAuthService } from '../../net/desktop-auth';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;

export type DesktopPlatformOptions = {
  readonly identity: BuildIdentity;
  readonly label?: string;
  readonly os?: DesktopOs;
  readonly invoke?: Invoke;
  readonly listen?: Listen;
  readonly guardTarget?: Pick<EventTarget, 'addEventListener' | 'removeEventListener'> | null;
  readonly inspectable?: boolean;
  readonly osLanguage?: string | null;
  readonly storage?: DeviceStorage;
  readonly canReveal?: (path: string) => boolean;
  readonly log?: (message: string, detail?: unknown) => void;
};

/** A member of a subsystem that has not landed: every call rejects with "unsupported". */
function pending(feature: string) {
  const refuse = () => Promise.reject(hostError('unsupported', `${feature} is not available yet`));
  return new Proxy(Object.freeze({}), {
    get: (_target, key) => (key === 'then' ? undefined : refuse),
  }) as Readonly<Record<string, () => Promise<never>>>;
}

const pageStorage = () => {
  try {
    return globalThis.localStorage;
  } catch {
    return null;
  }
};

export function createDesktopPlatform(options: DesktopPlatformOptions) {
  const descriptor = readDesktopDescriptor();
  const os = options.os ?? descriptor.os;
  const label = options.label ?? windowLabelOf(descriptor);
  const invoke = options.invoke ?? bridgeInvoke;
  const listen = options.listen ?? bridgeListen;
  const log = options.log ?? ((m: string, d?: unknown) => console.error(m, d ?? ''));
  const capabilities = desktopCapabilities(os, label, options.identity);
  const guardTarget = options.guardTarget === undefined ? (globalThis.window ?? null) : options.guardTarget;
  const removeGuard = guardTarget
    ? installBrowserKeyGuard(options.identity, guardTarget, { inspectable: options.inspectable ?? descriptor.inspectable })
    : () => {};
  const storage = options.storage ?? createDeviceStorage(pageStorage);
  const bus: Bus = createBus({ origin: label, channel: openBusChannel() });
  // The host's system locale leads, so the language default matches the first frame.
  const osPrefs = createOsPrefs(globalThis, options.osLanguage ?? descriptor.locale ?? null);
  const input = createInput();
  const layout = createLayout();
  const clock = createClock();
  const session = createSessionBridge({ invoke, now: () => clock.now().getTime(), timers: clock, storage, label, log });
  const files = createDesktopFiles({ invoke, listen });
  const realTimers = { setTimeout: globalThis.setTimeout.bind(globalThis), clearTimeout: globalThis.clearTimeout.bind(globalThis) };

  return {
    kind: 'desktop' as const,
    label,
    os,
    identity: options.identity,
    capabilities,
    invoke,
    listen,
    clock,
    realTimers,
    ids: createIdFactory(),
    storage,
    journal: createHostJournal(mapRejections(invoke, dbErrorOf)),
    secrets: createSecretStore({ invoke, legacy: pageStorage, log: (m) => log(m) }),
    bus,
    fetch: createHostFetch({ nativeFetch: hostHttpClient(invoke), log: (m) => console.info(m) }),
    onConnectivityHint: connectivityHint(globalThis),
    osPrefs,
    notifications: desktopNotifications,
    session,
    files,
    auth: desktopAuthService({ invoke, listen }),
    lifecycle: createDesktopLifecycle({ invoke, listen, label, identity: options.identity, log }),
    clipboard: createClipboard(),
    opener: createOpener({ invoke, canReveal: options.canReveal ?? files.canReveal }),
    input,
    layout,
    replicas: createReplicas(invoke),
    windows: createDesktopWindows(invoke, label, log, { listen }),
    tray: createTrayBridge(invoke, listen, log) as TrayClient | null,
    hotkey: createGlobalShortcuts(invoke, listen) as GlobalShortcuts | null,
    jumpList: pending('jump lists'),
    systemMenu: pending('the window system menu'),
    idle: pending('OS idle time'),
    // The host accepts links of its own identity only and never runs as e2e.
    deepLinks: createDeepLinks({
      invoke,
      listen,
      secondInstanceEvent: 'app:second-instance',
      scheme: deepLinkScheme(options.identity === 'dev' ? 'dev' : 'release'),
      log,
    }),
    singleInstance: createSingleInstance(listen, log),
    dispose(): void {
      session.dispose();
      removeGuard();
      bus.close();
      osPrefs.dispose();
      input.dispose();
      layout.dispose();
    },
  };
}

export type Platform = ReturnType<typeof createDesktopPlatform>;
