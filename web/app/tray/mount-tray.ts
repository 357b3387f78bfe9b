// The status item in the main window: its inputs read from the app, its
// actions run through the platform, and the pause mirrored to the session.
import type { HotkeyService } from '../hotkey/hotkey-service';
import type { MainApp } from '../members/main-app';
import { createTrayController, type TrayActions, type TrayController } from './tray-controller';
import { activePauseUntil, type TrayInputs } from '../bridge/tray-model';
import { syncNowRunnerOf, windowSyncState } from '../bridge/sync-now-runner';

export type TrayCapture = { readonly show: () => Promise<void>; readonly hotkey: () => HotkeyService | null };

const pausedOf = (prefs: Readonly<Record<string, unknown>>) =>
  typeof prefs.notifPausedUntil === 'string' ? prefs.notifPausedUntil : null;

export function trayInputsOf(app: MainApp, capture: TrayCapture): TrayInputs {
  const prefs = app.settings.get();
  const hotkey = capture.hotkey();
  const chord = typeof prefs.hotkey === 'string' ? prefs.hotkey : null;
  return {
    i18n: app.settings.i18n.get(),
    hotkey: hotkey?.state().status === 'conflict' ? null : chord,
    syncState: windowSyncState(app),
    pausedUntil: pausedOf(prefs),
    safeMode: app.ui.get().safeMode === true,
    stickyNext: true,
  };
}

/** Opens a role window through the windows' one opener; a refusal is thrown. */
export type TrayWindowOpener = (role: 'compact' | 'timer' | 'stickyNext') => Promise<void>;

export function trayActionsOf(app: () => MainApp, capture: TrayCapture, openWindow: TrayWindowOpener): TrayActions {
  const showMain = () => app().platform.windows.focus('main');
  const report = (message: string, error?: unknown) => {
    console.warn(`[tray] ${message}`, error ?? '');
    app().feedback.error({ key: 'admin.err.generic', group: 'tray:action' });
  };
  return {
    showMain,
    openWindow,
    openCapture: capture.show,
    async syncNow() {
      await syncNowRunnerOf(app()).run();
    },
    setPausedUntil(value) {
      const before = pausedOf(app().settings.get());
      const written = app().settings.set('notifPausedUntil', value);
      if (!written.ok) throw new Error(`notifPausedUntil refused: ${written.reason}`);
      if (!written.persisted) {
        app().settings.set('notifPausedUntil', before);
        throw new Error('notifPausedUntil could not be stored');
      }
    },
    pausedUntil: () => pausedOf(app().settings.get()),
    async openAbout() {
      await showMain();
      await app().router.openPath('/about');
    },
    quit: () => app().platform.lifecycle.quit(),
    report,
  };
}

/** Mirrors an active pause to the host's session; a failure lets the next change try again. */
function mirrorPause(app: () => MainApp, report: (message: string, error?: unknown) => void): () => void {
  let kept = activePauseUntil(pausedOf(app().settings.get()), app().platform.clock.now());
  let stopped = false;
  const stop = app().settings.prefs.subscribe(() => {
    queueMicrotask(() => {
      if (stopped) return;
      const now = app().platform.clock.now();
      const next = activePauseUntil(pausedOf(app().settings.get()), now);
      if (next === kept) return;
      const previous = kept;
      kept = next;
      const minutes = next === null ? 0 : (Date.parse(next) - now.getTime()) / 60_000;
      const pause = app().platform.session?.pauseNotifications;
      if (!pause) return;
      pause(minutes).catch((error: unknown) => {
        kept = previous;
        report('the notification pause could not be mirrored to the session', error);
      });
    });
  });
  return () => {
    stopped = true;
    stop();
  };
}

export function mountTray(app: () => MainApp, capture: TrayCapture, openWindow: TrayWindowOpener): TrayController {
  const actions = trayActionsOf(app, capture, openWindow);
  return createTrayController({
    tray: app().platform.tray ?? null,
    clock: app().platform.clock,
    inputs: () => trayInputsOf(app(), capture),
    subscribe(listener) {
      const stops = [
        app().settings.i18n.subscribe(() => listener()),
        app().settings.prefs.subscribe(() => listener()),
        // The UI store mirrors the sync status, so its changes carry the sync state's.
        app().ui.store?.subscribe(() => listener()) ?? (() => {}),
        mirrorPause(app, actions.report),
      ];
      const hotkey = capture.hotkey();
      if (hotkey) stops.push(hotkey.subscribe(listener));
      return () => stops.forEach((stop) => stop());
    },
    actions,
    report: (message, error) => console.warn(`[tray] ${message}`, error ?? ''),
  });
}

