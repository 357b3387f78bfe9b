// The background services of a window's app object. Every window answers
// flush requests; the main window also runs the quit coordinator, the
// reminders, the capture hotkey, the status item and the launch flags.
import { createFlushBroker, type FlushBroker } from '../commands/flush';
import { relayCaptureRequests } from './windows/capture-relay';
import { routeOpenedLinks } from './lifecycle/open-links';
import { answerDraftGathering } from './lifecycle/switch-drafts';
import { captureActions, type CaptureActions } from './hotkey/capture-actions';
import type { HotkeyService } from './hotkey/hotkey-service';
import { mountHotkey, windowFocusOf } from './hotkey/mount-hotkey';
import type { MainApp } from './members/main-app';
import { createOsSurfaces } from './lifecycle/os-surfaces';
import { documentVisibility } from './reminders/reminder-delivery';
import type { ReminderPoll } from './reminders/reminder-poll';
import type { ReminderToasts } from './reminders/reminder-toasts';
import { mountReminders } from './reminders/mount-reminders';
import { mountTray } from './tray/mount-tray';
import type { TrayController } from './tray/tray-controller';
import type { Platform } from './bridge/platform';
import type { Route } from './routing/route';
import { createQuitCoordinator, type QuitApp, type QuitCoordinator, type QuitTimer } from './lifecycle/quit-coordinator';
import { otherWindowLabels } from './windows/window-labels';
import type { AppMembers } from './members/app-members';
import { openRoleWindow, openerOf, relayNavOpen } from './windows/window-openers';
import type { SecondaryRole } from './windows/window-roles';
import { createTimerBridge, openTimerWindow, timerCommandIds, timerService, type TimerBridge } from './timer/timer-service';
import type { TrayWindowOpener } from './tray/mount-tray';
import { trayWindowOpener } from './tray/tray-openers';
import { idlePendingSeconds } from '../core/time-tracking';

export type ServicesContext = {
  readonly platform: Pick<Platform, 'bus' | 'clock' | 'invoke' | 'label' | 'lifecycle' | 'singleInstance' | 'windows'> & {
    readonly deepLinks?: Platform['deepLinks'];
    readonly tray?: Platform['tray'];
  };
  readonly hasStore: boolean;
  readonly role: string;
};


/** What the services read from the finished app object. */
export type ServicesApp = QuitApp & Parameters<typeof timerService>[0] & {
  readonly router: { navigate(route: Route): void; openPath(path: string): Promise<void> };
  readonly ui: { patch(partial: { overlay: Readonly<Record<string, unknown>> }): void };
} & Partial<Omit<MainApp, keyof QuitApp | keyof Parameters<typeof timerService>[0] | 'router' | 'ui'>>;

export type AppServices = {
  readonly mainRole: boolean;
  readonly mounted: readonly string[];
  readonly timer: TimerBridge | null;
  readonly reminders: ReminderPoll | null;
  readonly reminderToasts: ReminderToasts | null;
  readonly linksRouted: boolean;
  readonly notifications: null;
  readonly notificationTest: null;
  readonly quitFlushes: FlushBroker;
  readonly quit: QuitCoordinator | null;
  readonly tray: TrayController | null;
  readonly hotkey: HotkeyService | null;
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
  let disposed = false;
  const withMain = mainRole && context.hasStore;
  const mainApp = () => app() as unknown as MainApp;
  // The services' app object is the window's container; ServicesApp names only what they read.
  const container = () => app() as unknown as AppMembers;
  const openWindow = (role: SecondaryRole) => openRoleWindow(openerOf(container()), role, null, { keyboard: true });
  const capture = withMain ? captureActions(mainApp) : null;
  const trayOpen = trayWindowOpener(container, () => openWindow('compact'));
  // Built in the start sequence: they read the finished app object.
  let main: MainServices | null = null;
  const osSurfaces = mainRole ? mainOsSurfaces(platform, capture, openOverlay, () => openTimerWindow(container()), fail) : null;
  // Only the main window keeps the timer alive; its events go to that window's service.
  const timer = withMain ? mainTimerBridge(platform.clock, app, () => disposed) : null;
  let stopQuitHook: (() => void) | null = null;
  let stopLinks: (() => void) | null = null;
  let stopNavRelay: (() => void) | null = null;
  let stopCaptureRelay: (() => void) | null = null;
  let stopDraftAnswers: (() => void) | null = null;

  function dispose(): void {
    if (disposed) return;
    disposed = true;
    timer?.stop();
    stopQuitHook?.();
    main?.reminders.stop();
    osSurfaces?.stop();
    main?.hotkey.stop();
    main?.tray?.dispose();
    stopLinks?.();
    stopNavRelay?.();
    stopCaptureRelay?.();
    stopDraftAnswers?.();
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
    if (withMain) {
      stopNavRelay = relayNavOpen({ role: 'main', platform, router: app().router });
      stopCaptureRelay = relayCaptureRequests({
        bus: platform.bus,
        openOverlay,
        showMain: () => platform.windows.focus('main'),
        aiProvider: () => String(app().settings.get().aiProvider ?? 'off'),
      });
    }
    // A data-source switch started in another window takes this window's unsent text along.
    if (context.hasStore) stopDraftAnswers = answerDraftGathering(container(), platform.label);
    if (timer) void timerService(app()).reload().then(() => { if (!disposed) timer.start(); });
    if (capture) main = mountMain(mainApp, platform, { capture, openWindow: trayOpen }, fail, () => disposed);
    void osSurfaces?.start();
    void main?.hotkey.start();
    quit?.start();
    main?.reminders.start();
    if (main) main.tray = main.mountTray();
    stopQuitHook = platform.lifecycle.onBeforeQuit(dispose);
  });

  return servicesView({ mainRole, withMain, platform, timer, quitFlushes, quit, ready, dispose }, () => main, () => stopLinks !== null);
}


function mainOsSurfaces(
  platform: ServicesContext['platform'],
  capture: CaptureActions | null,
  openOverlay: (overlay: Readonly<Record<string, unknown>>) => void,
  timerWindow: () => Promise<void>,
  fail: (group: string) => void,
) {
  return createOsSurfaces({
    platform,
    actions: {
      quit: () => platform.lifecycle.quit(),
      openCapture: () => (capture ? capture.openInApp() : openOverlay({ type: 'quickCapture', preset: null })),
      ...(capture ? { showCapture: capture.showCapture } : {}),
      timerWindow,
    },
    report: (message, error) => console.warn(`[os] ${message}`, error ?? ''),
    fail,
  });
}

function mainTimerBridge(clock: ServicesContext['platform']['clock'], app: () => ServicesApp, isDisposed: () => boolean) {
  return createTimerBridge({
    clock,
    mainRole: true,
    timer: () => timerService(app()).store.getState().timer,
    prefs: () => app().settings.get(),
    apply: async (event, guard) => (isDisposed() ? null : timerService(app()).applyEvent(event, guard)),
    report: (label) => console.warn(`[timer] ${label}`),
  });
}

type ServicesParts = Pick<AppServices, 'mainRole' | 'timer' | 'quitFlushes' | 'quit' | 'ready' | 'dispose'> & {
  readonly withMain: boolean;
  readonly platform: ServicesContext['platform'];
};

/** What the app object sees of its services; the main window's are read once started. */
function servicesView(parts: ServicesParts, main: () => MainServices | null, linksRouted: () => boolean): AppServices {
  const { mainRole, withMain, platform, timer, quitFlushes, quit, ready, dispose } = parts;
  return Object.freeze({
    mainRole,
    mounted: withMain ? ['reminders', 'osSurfaces', 'hotkey', ...(platform.tray ? ['tray'] : [])] : [],
    timer,
    get reminders() {
      return main()?.reminders.poll ?? null;
    },
    get reminderToasts() {
      return main()?.reminders.toasts ?? null;
    },
    get linksRouted() {
      return linksRouted();
    },
    notifications: null,
    notificationTest: null,
    quitFlushes,
    quit,
    get tray() {
      return main()?.tray ?? null;
    },
    get hotkey() {
      return main()?.hotkey ?? null;
    },
    ready,
    dispose,
  });
}

// Built with the services, started with them: reminders, hotkey, status item.
type MainServices = ReturnType<typeof mountMain>;

type MainOpeners = { readonly capture: CaptureActions; readonly openWindow: TrayWindowOpener };

function mountMain(app: () => MainApp, platform: ServicesContext['platform'], { capture, openWindow }: MainOpeners, fail: (group: string) => void, isDisposed: () => boolean) {
  const doc = globalThis.document ?? null;
  const visibility = documentVisibility(doc);
  const reminders = mountReminders(app, { visibility, report: (m, e) => console.warn(`[reminders] ${m}`, e ?? ''), isDisposed });
  const hotkey = mountHotkey(app, {
    capture,
    onWindowFocus: windowFocusOf(globalThis.window ?? null, doc),
    documentVisible: visibility.visible,
    report: (m, e) => console.warn(`[hotkey] ${m}`, e ?? ''),
    fail,
  });
  const state = {
    capture,
    reminders,
    hotkey,
    tray: null as TrayController | null,
    mountTray: (): TrayController | null => (platform.tray ? mountTray(app, { show: capture.show, hotkey: () => hotkey }, openWindow) : null),
  };
  return state;
}
