// A window's lifecycle on the desktop: quit and relaunch requests, the host's
// close requests and refusals, the window list the quit checks read, and
// launch at login.
import type { Invoke } from './bridge';
import { listQuitWindows, setLaunchAtLogin, windowShownOn, type QuitWindow } from './host-windows-state';
import type { BuildIdentity } from './platform-capabilities';

type Listen = (event: string, listener: (payload: unknown) => void) => () => void;
type Log = (message: string, detail?: unknown) => void;

export type RelaunchArgs = readonly [] | readonly ['--safe-mode'];
export type QuitRequest = { readonly logout: boolean };
export type { QuitWindow } from './host-windows-state';

export const QUIT_REQUESTED = 'app:quit-requested';

/** [] or ["--safe-mode"], the only relaunches a quit request may carry. */
export function relaunchArgsOf(value: unknown): RelaunchArgs | null {
  if (!Array.isArray(value)) return null;
  if (value.length === 0) return [];
  return value.length === 1 && value[0] === '--safe-mode' ? ['--safe-mode'] : null;
}

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** A subscription the host refuses is logged and answers a no-op stop. */
const subscribeOrLog = (listen: Listen, report: Log) => (event: string, listener: (payload: unknown) => void): (() => void) => {
  try {
    return listen(event, listener);
  } catch (error) {
    report('[quit] native subscription failed', error);
    return () => {};
  }
};

// The host ends the process as soon as it accepts the quit, so this work runs
// first; a server that does not answer must not hold the quit for long.
const QUITTING_WAIT_MS = 3000;

async function settleQuitting(hooks: readonly (() => unknown)[]): Promise<void> {
  if (hooks.length === 0) return;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const cap = new Promise<void>((done) => {
    timer = setTimeout(done, QUITTING_WAIT_MS);
  });
  const all = Promise.allSettled(hooks.map((hook) => Promise.resolve().then(hook)));
  await Promise.race([all, cap]);
  clearTimeout(timer);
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
  const quitting = new Set<() => unknown>();
  const quitListeners = new Set<(request: QuitRequest) => void>();
  let stopQuitEvent: (() => void) | null = null;

  const subscribe = subscribeOrLog(listen, report);
  const callQuitListeners = (request: QuitRequest) => {
    for (const listener of [...quitListeners]) listener(request);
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
    /** Work that must reach its end before the host is asked to end the process; its failures do not stop the quit. */
    onQuitting(hook: () => unknown): () => void {
      quitting.add(hook);
      return () => quitting.delete(hook);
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
      await settleQuitting([...quitting]);
      const answer = pendingArgs === null ? await invoke('app_quit') : await invoke('app_relaunch', { args: pendingArgs });
      if (answer !== null) throw new Error('invalid native quit acknowledgement');
      for (const callback of [...beforeQuit]) callback();
    },
    quitWindows: (): Promise<QuitWindow[]> => listQuitWindows(invoke),
    windowShown: () => windowShownOn(invoke, label),
    setAutostart: (on: boolean): Promise<void> => setLaunchAtLogin(invoke, identity, on),
  };
}

export type DesktopLifecycle = ReturnType<typeof createDesktopLifecycle>;
