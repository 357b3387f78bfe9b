// What the title strip's buttons do: keep on top, dock, tools and close.
// Each action answers the state the button shows next; failures are reported
// here and never thrown.
import type { DeviceStorage } from '../../store/device-storage';
import {
  releaseWindowSnap, setWindowKeepOnTop, snapWindowBySpec, windowsAvailable, type OpenerApp,
} from '../../app/windows/window-openers';
import { windowSpecs, type SecondaryRole } from '../../app/windows/window-roles';
import { saveWindowState } from '../../app/windows/window-state';
import type { WindowTool } from './WindowChrome';

type Log = (message: string, detail?: unknown) => void;

export type FrameApp = OpenerApp & {
  readonly platform: OpenerApp['platform'] & {
    readonly windows?: OpenerApp['platform']['windows'] & { close(label?: string): Promise<void> };
    readonly storage: DeviceStorage;
  };
};

export type FrameContext = {
  readonly app: FrameApp;
  readonly role: SecondaryRole;
  readonly instance: string | null;
  readonly safeMode: boolean;
  readonly log?: Log;
};

const consoleLog: Log = (message, detail) => console.error(message, detail ?? '');
const stickyFamily = new Set<SecondaryRole>(['stickyTask', 'stickyNext', 'stickySmart']);
const genericError = (app: FrameApp, group?: string) => void app.feedback.error({ key: 'admin.err.generic', ...(group ? { group } : {}) });

/** Asks the windows service to close the calling window; a failure is only logged. */
export async function closeThisWindow(app: FrameApp, log: Log = consoleLog): Promise<void> {
  try {
    await app.platform.windows?.close();
  } catch (error) {
    log('[window] the window could not be closed', error);
  }
}

/** The sticky family applies first and stores second; the pin changes only when both worked. */
async function pinStrictly(c: FrameContext, next: boolean): Promise<boolean> {
  const windows = windowsAvailable(c.app) ? c.app.platform.windows : undefined;
  try {
    if (!windows) throw new Error('windows unavailable');
    await windows.setAlwaysOnTop(next);
    const kind = windowSpecs[c.role].stateKind ?? c.role;
    if (!saveWindowState(c.app.platform.storage, kind, c.instance ?? 'main', { keepOnTop: next })) throw new Error('window preference refused');
    return next;
  } catch {
    await windows?.setAlwaysOnTop(!next).catch(() => undefined);
    genericError(c.app);
    return !next;
  }
}

/** The pinned state to show after a toggle from `pinned`; `shown` is told of an optimistic change at once. */
export async function togglePin(c: FrameContext, pinned: boolean, shown: (pinned: boolean) => void): Promise<boolean> {
  const next = !pinned;
  if (stickyFamily.has(c.role)) return pinStrictly(c, next);
  shown(next);
  try {
    await setWindowKeepOnTop(c.app, c.role, c.instance, next, { safeMode: c.safeMode });
  } catch (error) {
    (c.log ?? consoleLog)('[window] Keep on top could not be applied', error);
  }
  return next;
}

/** The docked state after a toggle from `docked`; `shown` is told of the release at once. */
export async function toggleDock(c: FrameContext, docked: boolean, shown: (docked: boolean) => void): Promise<boolean> {
  const log = c.log ?? consoleLog;
  if (docked) {
    shown(false);
    try {
      await releaseWindowSnap(c.app);
      return false;
    } catch (error) {
      log('[window] the snapped mode could not be released', error);
      genericError(c.app, 'window:dock');
      return true;
    }
  }
  try {
    return (await snapWindowBySpec(c.app, c.role)) !== null;
  } catch (error) {
    log('[window] the window could not be snapped', error);
    genericError(c.app, 'window:dock');
    return false;
  }
}

/** Runs a tool: "snap" snaps without changing the dock state; the rest go to the window's handler. */
export async function runTool(c: FrameContext, tool: WindowTool, onAction?: (tool: WindowTool) => unknown): Promise<void> {
  try {
    if (tool === 'snap') await snapWindowBySpec(c.app, c.role);
    else await onAction?.(tool);
  } catch (error) {
    (c.log ?? consoleLog)(`[window] the ${tool} tool failed`, error);
    genericError(c.app);
  }
}

export async function closeFrameWindow(c: FrameContext): Promise<void> {
  if (!stickyFamily.has(c.role)) return closeThisWindow(c.app, c.log);
  try {
    await c.app.platform.windows?.close();
  } catch {
    genericError(c.app);
  }
}
