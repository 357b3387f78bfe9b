// The launch flags of the first start and of every later one, routed in the
// main window to the window they ask for.
import type { Invoke } from '../bridge/bridge';

export type OsSurfacesDeps = {
  readonly platform: {
    readonly invoke: Invoke;
    readonly windows: { open(role: string): Promise<unknown>; focus(label: string): Promise<void> };
    readonly singleInstance?: { onArgs(callback: (args: string[]) => void): () => void };
  };
  readonly actions: {
    readonly timerWindow?: () => Promise<unknown>;
    readonly quit: () => void;
    readonly openCapture: () => void;
    readonly showCapture?: () => Promise<unknown>;
  };
  readonly report: (message: string, error?: unknown) => void;
  readonly fail: (group: string) => void;
};

export type OsSurfaces = { route(flags: readonly string[]): Promise<void>; start(): Promise<void>; stop(): void };

const OPENERS = new Set(['capture', 'compact', 'timer']);

const codeOf = (error: unknown): unknown => {
  if (typeof error !== 'object' || error === null) return undefined;
  const { nativeCode, code } = error as { nativeCode?: unknown; code?: unknown };
  return nativeCode ?? code;
};

export function createOsSurfaces(deps: OsSurfacesDeps): OsSurfaces {
  const { platform, actions, report, fail } = deps;
  let stopped = false;
  let stopArgs: (() => void) | null = null;

  const failed = (message: string, error?: unknown) => {
    report(message, error);
    fail('os:launch');
  };

  async function openWindow(role: string): Promise<void> {
    try {
      await platform.windows.open(role);
    } catch (error) {
      if (codeOf(error) !== 'safeMode') return failed(`the ${role} window could not be opened`, error);
      // Safe mode opens no small windows; the main window answers instead.
      await platform.windows.focus('main').catch((focusError: unknown) => failed('the main window could not be focused', focusError));
    }
  }

  async function capture(): Promise<void> {
    try {
      const shown = actions.showCapture ? await actions.showCapture() : await platform.invoke('capture_show');
      if (shown === 'main') actions.openCapture();
    } catch (error) {
      failed('the capture window could not be shown', error);
    }
  }

  async function timer(): Promise<void> {
    if (!actions.timerWindow) return openWindow('timer');
    try {
      await actions.timerWindow();
    } catch (error) {
      failed('the timer window could not be opened', error);
    }
  }

  async function route(flags: readonly string[]): Promise<void> {
    for (const flag of flags) {
      if (stopped) return;
      if (flag === '--capture') await capture();
      else if (flag === '--timer') await timer();
      else if (flag === '--compact') await openWindow('compact');
      else if (flag === '--quit') actions.quit();
    }
  }

  return {
    route,
    async start(): Promise<void> {
      if (stopped || !platform.singleInstance) return;
      stopArgs = platform.singleInstance.onArgs((args) => void route(args));
      let launch: unknown;
      try {
        launch = await platform.invoke('launch_args');
      } catch (error) {
        return void failed('the launch arguments could not be read', error);
      }
      const opener = typeof launch === 'object' && launch !== null ? (launch as { opener?: unknown }).opener : null;
      if (typeof opener === 'string' && OPENERS.has(opener)) await route([`--${opener}`]);
    },
    stop(): void {
      stopped = true;
      stopArgs?.();
      stopArgs = null;
    },
  };
}
