// A window's lifecycle on the desktop: quit and relaunch requests, the host's
// close requests and refusals, the window list the quit checks read, and
// launch at login.
import type { Invoke } from './bridge';
import type { BuildIdentity } from './platform-capabilities';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Log = (message: string, detail?: unknown) => void;

export type RelaunchArgs = readonly [] | readonly ['--safe-mode'];
export type QuitRequest = { readonly logout: boolean };
export type QuitWindow = { readonly label: string; readonly visible: boolean };

export const QUIT_REQUESTED = 'app:quit-requested';
const SURFACE = 'popup-surface';

/** [] or ["--safe-mode"], the only relaunches a quit request may carry. */
export function relaunchArgsOf(value: unknown): RelaunchArgs | null {
  if (!Array.isArray(value)) return null;
  if (value.length === 0) return [];
  return value.length === 1 && value[0] === '--safe-mode' ? ['--safe-mode'] : null;
}

export type LifecycleOptions = {
  readonly invoke: Invoke;
  readonly listen: Listen;
  readonly label: string;
  readonly identity: BuildIdentity;
  readonly reload?: () => void;
  readonly log?: Log;
};

export function createDesktopLifecycle({ invoke, listen, label, identity, reload, log }: LifecycleOptions) {
  const report: Log = log ?? ((m, d) => console.error(m, d ?? ''));
  let safeMode = false;
  let pendingArgs: RelaunchArgs | null = null;
  const beforeQuit = new Set<() => void>();
  const quitListeners = new Set<(request: QuitRequest) => void>();
  let stopQuitEvent: (() => void) | null = null;

  const subscribe = (event: string, listener: (payload: unknown) => void): (() => void) => {
    try {
      return listen(event, listener);
    } catch (error) {
      report('[quit] native subscription failed', error);
      return () => {};
    }
  };
  const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);
  const callQuitListeners = (request: QuitRequest) => {
    for (const listener of [...quitListeners]) listener(request);
  };
  const windowState = async (target: string): Promise<boolean> => {
    if ((await invoke('plugin:window|is_visible', { label: target })) !== true) return false;
    return (await invoke('plugin:window|is_minimized', { label: target })) !== true;
  };

  function quit(): void {
    if (label !== 'main') {
      invoke('plugin:event|emit_to', { target: 'main', event: QUIT_REQUESTED, payload: { restart: pendingArgs } }).catch((error: unknown) =>
        report('[quit] main request failed', error),
      );
      return;
    }
    callQuitListeners({ logout: false });
  }

  return {
    windowLabel: label,
    autostartDefault: identity === 'release',
    reload: reload ?? (() => globalThis.location?.reload()),
    setSafeMode(on: boolean): void {
      safeMode = on;
    },
    safeMode: () => safeMode,
    onBeforeQuit(callback: () => void): () => void {
      beforeQuit.add(callback);
      return () => beforeQuit.delete(callback);
    },
    /** A quit asked for from any window, by Ctrl+Q, or by the system's logout (logout true). */
    onQuitRequested(listener: (request: QuitRequest) => void): () => void {
      quitListeners.add(listener);
      stopQuitEvent ??= subscribe(QUIT_REQUESTED, (payload) => {
        const fields = isRecord(payload) ? payload : {};
        const restart = relaunchArgsOf(fields.restart);
        if (restart) pendingArgs = restart;
        callQuitListeners({ logout: fields.logout === true });
      });
      return () => {
        quitListeners.delete(listener);
        if (quitListeners.size === 0) {
          stopQuitEvent?.();
          stopQuitEvent = null;
        }
      };
    },
    onCloseRefused: (callback: () => void) => subscribe('task:close-refused', () => callback()),
    onCloseRequested: (callback: (closing: string) => void) =>
      subscribe('main:close-requested', (payload) => {
        const closing = isRecord(payload) && typeof payload.label === 'string' ? payload.label : 'main';
        callback(closing);
      }),
    quit,
    /** Starts a new process (keeping this window's safe mode unless told otherwise) and ends this one. */
    relaunch(options?: { safeMode?: boolean }): void {
      pendingArgs = (options?.safeMode ?? safeMode) ? ['--safe-mode'] : [];
      quit();
    },
    cancelQuit(): void {
      pendingArgs = null;
    },
    pendingRelaunch: (): RelaunchArgs | null => pendingArgs,
    async finishQuit(): Promise<void> {
      const answer = pendingArgs === null ? await invoke('app_quit') : await invoke('app_relaunch', { args: pendingArgs });
      if (answer !== null) throw new Error('invalid native quit acknowledgement');
      for (const callback of [...beforeQuit]) callback();
    },
    async quitWindows(): Promise<QuitWindow[]> {
      const labels = await invoke('plugin:window|get_all_windows', {});
      if (!Array.isArray(labels)) throw new Error('the host answered an invalid window list');
      const names = labels.filter((l): l is string => typeof l === 'string' && l !== SURFACE);
      return Promise.all(names.map(async (name) => ({ label: name, visible: name !== 'capture' && (await windowState(name)) })));
    },
    windowShown: () => windowState(label),
    async setAutostart(on: boolean): Promise<void> {
      if (identity === 'e2e') return;
      const answer = await invoke(on ? 'plugin:autostart|enable' : 'plugin:autostart|disable', {});
      if (answer !== null) throw new Error('invalid autostart acknowledgement');
    },
  };
}

export type DesktopLifecycle = ReturnType<typeof createDesktopLifecycle>;
