// The background services of a window's app object. Every window answers
// flush requests; the main window also runs the quit coordinator. Services
// of later modules (timer, reminders, status item, hotkey, links) join here.
import { createFlushBroker, type FlushBroker } from '../commands/flush';
import { relayCaptureRequests } from './capture-relay';
import { routeOpenedLinks } from './open-links';
import { createOsSurfaces } from './os-surfaces';
import type { Platform } from './platform';
import type { Route } from './route';
import { createQuitCoordinator, type QuitApp, type QuitCoordinator, type QuitTimer } from './quit-coordinator';
import { otherWindowLabels } from './window-labels';
import { relayNavOpen } from './window-openers';
import { createTimerBridge, openTimerWindow, timerCommandIds, timerService, type TimerBridge } from './timer-service';
import { idlePendingSeconds } from '../core/time-tracking';

export type ServicesContext = {
  readonly platform: Pick<Platform, 'bus' | 'clock' | 'invoke' | 'label' | 'lifecycle' | 'singleInstance' | 'windows'> & {
    readonly deepLinks?: Platform['deepLinks'];
  };
  readonly hasStore: boolean;
  readonly role: string;
};


/** What the services read from the finished app object. */
export type ServicesApp = QuitApp & Parameters<typeof timerService>[0] & {
  readonly router: { navigate(route: Route): void; openPath(path: string): Promise<void> };
  readonly ui: { patch(partial: { overlay: Readonly<Record<string, unknown>> }): void };
};

export type AppServices = {
  readonly mainRole: boolean;
  readonly mounted: readonly string[];
  readonly timer: TimerBridge | null;
  readonly reminders: null;
  readonly reminderToasts: null;
  readonly linksRouted: boolean;
  readonly notifications: null;
  readonly notificationTest: null;
  readonly quitFlushes: FlushBroker;
  readonly quit: QuitCoordinator | null;
  readonly tray: null;
  readonly hotkey: null;
  readonly ready: Promise<void>;
  dispose(): void;
};

/** Quitting banks the running session of the row's own task; idle time still undecided is named first. */
function quitTimerOf(app: () => ServicesApp, clock: { now(): Date }): QuitTimer {
  const row = () => timerService(app()).store.getState().timer;
  return {
    idleMinutes: () => {
      const timer = row();
      return timer?.state === 'paused_idle' ? Math.max(1, Math.round(idlePendingSeconds(timer, clock.now()) / 60)) : 0;
    },
    bank: async () => {
      const timer = row();
      if (!timer) return true;
      return (await timerService(app()).run(timerCommandIds.stop, { taskId: timer.taskId, cause: 'quitConfirmed' })).ok;
    },
  };
}

export function createAppServices(context: ServicesContext, app: () => ServicesApp): AppServices {
  const { platform } = context;
  const mainRole = context.role === 'main';
  const quitFlushes = createFlushBroker({
    bus: platform.bus,
    label: platform.lifecycle.windowLabel || context.role,
    peers: () => otherWindowLabels(platform.invoke, platform.label),
    report: () => void app().feedback.error({ key: 'admin.err.generic', group: 'quit:flush' }),
  });
  const quit = mainRole ? createQuitCoordinator(app, quitFlushes, context.hasStore ? quitTimerOf(app, platform.clock) : null) : null;
  const fail = (group: string) => void app().feedback.error({ key: 'admin.err.generic', group });
  const openOverlay = (overlay: Readonly<Record<string, unknown>>) => app().ui.patch({ overlay });
  const osSurfaces = mainRole
    ? createOsSurfaces({
        platform,
        actions: {
          quit: () => platform.lifecycle.quit(),
          openCapture: () => openOverlay({ type: 'quickCapture', preset: null }),
          timerWindow: () => openTimerWindow(app()),
        },
        report: (message, error) => console.warn(`[os] ${message}`, error ?? ''),
        fail,
      })
    : null;
  let disposed = false;
  // Only the main window keeps the timer alive; its events go to that window's service.
  const timer = mainRole && context.hasStore
    ? createTimerBridge({
        clock: platform.clock,
        mainRole,
        timer: () => timerService(app()).store.getState().timer,
        prefs: () => app().settings.get(),
        apply: async (event, guard) => (disposed ? null : timerService(app()).applyEvent(event, guard)),
        report: (label) => console.warn(`[timer] ${label}`),
      })
    : null;
  let stopQuitHook: (() => void) | null = null;
  let stopLinks: (() => void) | null = null;
  let stopNavRelay: (() => void) | null = null;
  let stopCaptureRelay: (() => void) | null = null;

  function dispose(): void {
    if (disposed) return;
    disposed = true;
    timer?.stop();
    stopQuitHook?.();
    osSurfaces?.stop();
    stopLinks?.();
    stopNavRelay?.();
    stopCaptureRelay?.();
    quit?.dispose();
    quitFlushes.dispose();
  }

  // Started after the app object exists, since the coordinator reads it.
  const ready = Promise.resolve().then(() => {
    if (disposed) return;
    if (mainRole && context.hasStore && platform.deepLinks) {
      const links = platform.deepLinks;
      stopLinks = routeOpenedLinks({ links, router: app().router, showMain: () => app().platform.windows.focus('main') });
    }
    // Other windows ask the main window to show a place over the bus.
    if (mainRole && context.hasStore) stopNavRelay = relayNavOpen({ role: 'main', platform, router: app().router });
    if (mainRole && context.hasStore) {
      stopCaptureRelay = relayCaptureRequests({
        bus: platform.bus,
        openOverlay,
        showMain: () => platform.windows.focus('main'),
        aiProvider: () => String(app().settings.get().aiProvider ?? 'off'),
      });
    }
    quit?.start();
    if (timer) void timerService(app()).reload().then(() => { if (!disposed) timer.start(); });
    void osSurfaces?.start();
    stopQuitHook = platform.lifecycle.onBeforeQuit(dispose);
  });

  return Object.freeze({
    mainRole,
    mounted: [],
    timer,
    reminders: null,
    reminderToasts: null,
    get linksRouted() {
      return stopLinks !== null;
    },
    notifications: null,
    notificationTest: null,
    quitFlushes,
    quit,
    tray: null,
    hotkey: null,
    ready,
    dispose,
  });
}
