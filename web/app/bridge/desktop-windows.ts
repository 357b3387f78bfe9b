// The desktop platform's windows service: opening role windows, the calling
// window's own controls (title, pin, snap, fit, minimise, maximise, drag)
// and its focus, shown and maximised events.
import type { Invoke } from './bridge';
import { hostError } from './host-errors';
import { createPopupSurfaceClient } from './popup-surface-client';
import { bindDragRegions, guardFileDrops } from './window-bindings';
import { onWindowFocusChanged, onWindowMaximizedChange, onWindowShown } from './window-events';
import {
  checkFit, checkOpen, checkOpened, checkSnapped, toWindowError, type Edge, type FitRequest, type OpenOptions,
} from './window-errors';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Log = (message: string, detail?: unknown) => void;
type Target = Pick<EventTarget, 'addEventListener' | 'removeEventListener'>;

export const windowCommands = Object.freeze({
  open: 'window_open',
  setTitle: 'window_set_title',
  snapToEdge: 'snap_to_edge',
  fitHeight: 'window_fit_height',
  popupSurfaceOpen: 'popup_surface_open',
  popupSurfaceReady: 'popup_surface_ready',
  popupSurfaceError: 'popup_surface_error',
  popupSurfaceClose: 'popup_surface_close',
});

export type DesktopWindowsOptions = {
  readonly listen?: Listen;
  readonly uiDir?: () => 'ltr' | 'rtl';
  readonly defaultTitle?: () => string;
  /** Receives the drag-region and file-drop listeners; none installs neither. */
  readonly target?: Target | null;
};

const pageDir = (): 'ltr' | 'rtl' => (globalThis.document?.documentElement?.dir === 'rtl' ? 'rtl' : 'ltr');
const pageTitle = (): string => globalThis.document?.title ?? '';

/** The request "window_open" takes, keys in the host's order. */
export function toWindowOpenRequest(role: string, options: OpenOptions, focus: boolean, uiDir: 'ltr' | 'rtl', defaultTitle: string) {
  return {
    role,
    ...(options.id === undefined ? {} : { id: options.id }),
    title: options.title ?? defaultTitle,
    focus,
    ...(options.keepOnTop === undefined ? {} : { keepOnTop: options.keepOnTop }),
    uiDir,
  };
}

export function createDesktopWindows(invoke: Invoke, label: string, log: Log = (m, d) => console.error(m, d ?? ''), options: DesktopWindowsOptions = {}) {
  const uiDir = options.uiDir ?? pageDir;
  const defaultTitle = options.defaultTitle ?? pageTitle;
  const windowCall = (cmd: string, target: string, extra: Record<string, unknown> = {}) =>
    invoke(`plugin:window|${cmd}`, { label: target, ...extra });
  const host = (cmd: string, args: Record<string, unknown>) => invoke(cmd, args).catch((error: unknown) => {
    throw toWindowError(error);
  });
  const swallowed = (what: string) => (error: unknown) => log(`[windows] ${what} failed`, error);

  async function focus(target: string): Promise<void> {
    const all = await invoke('plugin:window|get_all_windows', {});
    if (!Array.isArray(all) || !all.includes(target)) throw hostError('state_mismatch', `no window ${target}`);
    await windowCall('unminimize', target);
    await windowCall('show', target);
    await windowCall('set_focus', target);
  }
  const minimize = async () => void (await windowCall('minimize', label));
  const toggleMaximize = async () => void (await windowCall('toggle_maximize', label));
  const isMaximized = async () => (await windowCall('is_maximized', label)) === true;
  const startDragging = async () => void (await windowCall('start_dragging', label));

  const target = options.target === undefined ? (globalThis.window ?? null) : options.target;
  if (target) {
    // Kept for the page's life.
    bindDragRegions(target, { startDragging, toggleMaximize }, log);
    guardFileDrops(target);
  }

  return {
    label,
    async open(role: string, openOptions: OpenOptions = {}, flags: { focus?: boolean } = {}): Promise<void> {
      checkOpen(role, openOptions);
      const req = toWindowOpenRequest(role, openOptions, flags.focus ?? false, uiDir(), defaultTitle());
      checkOpened(await host(windowCommands.open, { req }));
    },
    focus,
    async close(target: string = label): Promise<void> {
      const all = await invoke('plugin:window|get_all_windows', {});
      if (Array.isArray(all) && !all.includes(target)) return;
      await windowCall('close', target);
    },
    setTitle: async (title: string) => void (await host(windowCommands.setTitle, { title })),
    setAlwaysOnTop: async (on: boolean) => void (await windowCall('set_always_on_top', label, { value: on })),
    async snapToEdge(mode: 'snap' | 'release', follow = false): Promise<{ edge: Edge | null }> {
      return checkSnapped(await host(windowCommands.snapToEdge, { mode, follow }));
    },
    async fitHeight(req: FitRequest): Promise<void> {
      await host(windowCommands.fitHeight, { req: checkFit(req) });
    },
    minimize,
    toggleMaximize,
    isMaximized,
    startDragging,
    showCurrentWindow: () => focus(label).catch(swallowed('showCurrentWindow')),
    /** The owner's side of the menu window; used only where the capability is on. */
    popupSurface: createPopupSurfaceClient({ invoke, listen: options.listen, log, toError: toWindowError }),
    onShown: (callback: () => void): (() => void) => onWindowShown(options.listen, swallowed, callback),
    onFocusChanged: onWindowFocusChanged,
    onMaximizedChange: (callback: (maximized: boolean) => void): (() => void) => onWindowMaximizedChange(isMaximized, swallowed, callback),
  };
}

export type DesktopWindows = ReturnType<typeof createDesktopWindows>;
