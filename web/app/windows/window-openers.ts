// Opening role windows without opening them twice, showing a task in its
// window or in the main window's panel, and the main window's relay of
// places asked for by other windows.
import type { DeviceStorage } from '../../store/device-storage';
import type { AppMembers } from '../members/app-members';
import type { Bus } from '../bridge/bus';
import type { DesktopWindows } from '../bridge/desktop-windows';
import type { Edge } from '../bridge/window-errors';
import { formatRoute } from '../routing/route-path';
import { windowSpecs, type SecondaryRole } from './window-roles';
import { resolveWindowState, saveWindowState, windowStateKey } from './window-state';

type Log = (message: string, detail?: unknown) => void;

export type OpenerApp = {
  readonly role: string;
  readonly platform: {
    readonly capabilities: { readonly windows: boolean };
    readonly windows?: Pick<DesktopWindows, 'open' | 'setAlwaysOnTop' | 'snapToEdge'>;
    readonly storage: DeviceStorage;
    readonly bus: Pick<Bus, 'emit' | 'on'>;
  };
  readonly router: { openTask(taskId: string): void; openPath(path: string): Promise<void>; closePanel(): void };
  readonly ui: { getState(): { readonly panel: unknown } };
  readonly feedback: { error(error: { readonly key: string; readonly group?: string }): unknown };
};

/** The parts of a window's app object the openers use. */
export const openerOf = (app: Pick<AppMembers, 'role' | 'platform' | 'router' | 'ui' | 'feedback'>) =>
  ({ role: app.role, platform: app.platform, router: app.router, ui: app.ui.store, feedback: app.feedback });

export type OpenFlags = { readonly keyboard?: boolean; readonly safeMode?: boolean };

const consoleLog: Log = (m, d) => console.error(m, d ?? '');

export const windowsAvailable = (app: OpenerApp): boolean => app.platform.capabilities.windows && app.platform.windows !== undefined;

// Per app object: the open under way for each role and instance.
const pendingOpens = new WeakMap<OpenerApp, Map<string, Promise<void>>>();

/** Opens a role window; a second call while the first is pending shares its outcome. */
export function openRoleWindow(app: OpenerApp, role: SecondaryRole, instance: string | null = null, flags: OpenFlags = {}): Promise<void> {
  const windows = app.platform.windows;
  if (!windows || !app.platform.capabilities.windows) {
    return Promise.reject(new Error(`windows are not available on this platform (${role})`));
  }
  const pending = pendingOpens.get(app) ?? new Map<string, Promise<void>>();
  pendingOpens.set(app, pending);
  const key = `${role}/${instance ?? ''}`;
  const running = pending.get(key);
  if (running) return running;
  const shape = windowSpecs[role];
  const keepOnTop = shape.keepOnTopRemembered && windowStateKey(role, instance) !== null
    ? resolveWindowState(app.platform.storage, role, instance, { safeMode: flags.safeMode === true }).keepOnTop
    : undefined;
  const options = { ...(instance === null ? {} : { id: instance }), ...(keepOnTop === undefined ? {} : { keepOnTop }) };
  const opened = windows.open(role, options, { focus: flags.keyboard === true || shape.focusByPointer });
  const settled = opened.finally(() => pending.delete(key));
  pending.set(key, settled);
  return settled;
}

/**
 * Opens a role window that a menu or the status item asked for, with the
 * focus; a failure is logged and shown in one error toast.
 */
export async function openChosenWindow(app: OpenerApp, role: SecondaryRole, group?: string, log: Log = consoleLog): Promise<void> {
  try {
    // A choice made by pointer still asks for the window: it comes forward as after a key.
    await openRoleWindow(app, role, null, { keyboard: true });
  } catch (error) {
    log(`[windows] the ${role} window could not be opened`, error);
    app.feedback.error({ key: 'admin.err.generic', ...(group === undefined ? {} : { group }) });
  }
}

/** The path of a list's workspace view, or of a task. */
export function taskRouteOf(target: { readonly list: string } | { readonly task: string }): string {
  return 'list' in target ? formatRoute({ view: 'workspace', list: target.list }) : `/tasks/${encodeURIComponent(target.task)}`;
}

export function requestNavigation(app: OpenerApp, path: string): void {
  app.platform.bus.emit('nav:open', { path });
}

const isSafeModeRefusal = (error: unknown) =>
  typeof error === 'object' && error !== null && (error as { nativeCode?: unknown }).nativeCode === 'safeMode';

/** "window" when the task opened in its own window, "panel" when the main window shows it. */
export async function openTaskInPanelOrWindow(app: OpenerApp, taskId: string, target: 'window' | 'main', flags: OpenFlags = {}): Promise<'window' | 'panel'> {
  const inPanel = (): 'panel' => {
    if (app.role === 'main') app.router.openTask(taskId);
    else requestNavigation(app, taskRouteOf({ task: taskId }));
    return 'panel';
  };
  if (!windowsAvailable(app) || target === 'main') return inPanel();
  try {
    await openRoleWindow(app, 'task', taskId, flags);
    return 'window';
  } catch (error) {
    if (isSafeModeRefusal(error)) return inPanel();
    throw error;
  }
}

/** From a secondary window: the task window, or the main window's task when that fails (`area` names the log). */
export function openTaskWindowOrMain(app: OpenerApp, taskId: string, area: string, log: Log = consoleLog): Promise<void> {
  return openTaskInPanelOrWindow(app, taskId, 'window').then(() => undefined, (error: unknown) => {
    log(`[${area}] the task window could not be opened`, error);
    requestNavigation(app, taskRouteOf({ task: taskId }));
  });
}

/** Opens a task in its own window, closing this window's panel when it shows that task. */
export async function openTaskWindow(app: OpenerApp, taskId: string, log: Log = consoleLog): Promise<'window' | 'panel' | 'unavailable' | 'failed'> {
  if (!windowsAvailable(app)) return 'unavailable';
  try {
    const where = await openTaskInPanelOrWindow(app, taskId, 'window');
    const panel = app.ui.getState().panel as { taskId?: unknown } | null;
    if (where === 'window' && panel?.taskId === taskId) app.router.closePanel();
    return where;
  } catch (error) {
    log('[task window] the window could not be opened', error);
    app.feedback.error({ key: 'admin.err.generic' });
    return 'failed';
  }
}

/** Remembers (unless in safe mode) and applies the calling window's keep-on-top. */
export async function setWindowKeepOnTop(app: OpenerApp, role: SecondaryRole, instance: string | null, on: boolean, { safeMode = false } = {}): Promise<void> {
  const shape = windowSpecs[role];
  const key = windowStateKey(role, instance);
  if (!safeMode && shape.keepOnTopRemembered && shape.stateKind !== null && key !== null) {
    // A refused save still applies the choice to this window.
    saveWindowState(app.platform.storage, shape.stateKind, key, { keepOnTop: on });
  }
  await app.platform.windows?.setAlwaysOnTop(on);
}

export async function snapWindowBySpec(app: OpenerApp, role: SecondaryRole): Promise<Edge | null> {
  const snap = windowSpecs[role].snap;
  if (snap === null || !app.platform.windows) return null;
  return (await app.platform.windows.snapToEdge('snap', snap === 'docked')).edge;
}

export async function releaseWindowSnap(app: OpenerApp): Promise<void> {
  await app.platform.windows?.snapToEdge('release');
}

/** A path the main window may open: "/…", not "//…", no backslash, no "/scheme:". */
export function isRelayablePath(path: unknown): path is string {
  return typeof path === 'string' && path.startsWith('/') && !path.startsWith('//') && !path.includes('\\') && !/^\/[a-z][a-z0-9+.-]*:/i.test(path);
}

export type RelayApp = {
  readonly role: string;
  readonly platform: { readonly bus: Pick<Bus, 'on'>; readonly windows?: Pick<DesktopWindows, 'open'> };
  readonly router: { openPath(path: string): Promise<void> };
};

/** Main window only: opens the places other windows ask for and comes to the front. */
export function relayNavOpen(app: RelayApp, log: Log = consoleLog): () => void {
  if (app.role !== 'main') return () => {};
  return app.platform.bus.on('nav:open', (payload) => {
    const path = (payload as { path?: unknown }).path;
    if (!isRelayablePath(path)) {
      log('[windows] ignored a nav:open with an invalid path');
      return;
    }
    const failed = (error: unknown) => log(`[windows] nav:open failed: ${error instanceof Error ? error.message : String(error)}`);
    app.router.openPath(path)
      .then(() => app.platform.windows?.open('main', {}, { focus: true }))
      .catch(failed);
  });
}
