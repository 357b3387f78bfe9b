// Keeps the status item's menu in step with its inputs and runs the
// entries the user picks, one job at a time.
import { buildTrayModel, togglePauseUntil, trayActionIds, type TrayInputs } from '../bridge/tray-model';
import type { TrayClient } from '../bridge/tray-bridge';

export type TrayActions = {
  showMain(): Promise<void>;
  openWindow(role: 'compact' | 'timer' | 'stickyNext'): Promise<void>;
  openCapture(): Promise<void>;
  syncNow(): Promise<void>;
  setPausedUntil(value: string | null): Promise<void> | void;
  pausedUntil(): string | null;
  openAbout(): Promise<void>;
  quit(): Promise<void> | void;
  report(message: string, error?: unknown): void;
};

export type TrayOutcome = 'ignored' | 'handled' | 'failed';

export async function runTrayAction(id: string, actions: TrayActions, now: Date): Promise<TrayOutcome> {
  if (!(trayActionIds as readonly string[]).includes(id)) return 'ignored';
  try {
    switch (id) {
      case 'addTask': await actions.openCapture(); break;
      case 'show': await actions.showMain(); break;
      case 'compact': case 'timer': case 'stickyNext': await actions.openWindow(id); break;
      case 'syncNow': await actions.syncNow(); break;
      case 'pauseNotifications': await actions.setPausedUntil(togglePauseUntil(actions.pausedUntil(), now)); break;
      case 'about': await actions.openAbout(); break;
      default: await actions.quit();
    }
    return 'handled';
  } catch (error) {
    actions.report(`tray action failed: ${id}`, error);
    return 'failed';
  }
}

type Timers = { setTimeout(run: () => void, ms: number): unknown; clearTimeout(handle: unknown): void };

export type TrayControllerDeps = {
  readonly tray: TrayClient | null;
  readonly clock: { now(): Date };
  readonly inputs: () => TrayInputs;
  readonly subscribe: (listener: () => void) => () => void;
  readonly actions: TrayActions;
  readonly report: (message: string, error?: unknown) => void;
  readonly timers?: Timers;
};

export type TrayController = {
  readonly running: boolean;
  readonly ready: Promise<void>;
  settled(): Promise<void>;
  dispose(): void;
};

const globalTimers: Timers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
};

export function createTrayController(deps: TrayControllerDeps): TrayController {
  const { tray } = deps;
  if (!tray) return { running: false, ready: Promise.resolve(), settled: () => Promise.resolve(), dispose: () => {} };
  const timers = deps.timers ?? globalTimers;
  let chain: Promise<void> = Promise.resolve();
  let disposed = false;
  let lastSent: string | null = null;
  let pauseTimer: unknown = null;
  let unsubscribe: (() => void) | null = null;

  const queue = (job: () => Promise<void> | void): Promise<void> => {
    chain = chain.then(job).catch((error: unknown) => deps.report('tray job failed', error));
    return chain;
  };

  async function publish(): Promise<void> {
    if (disposed) return;
    const now = deps.clock.now();
    const inputs = deps.inputs();
    const model = buildTrayModel(inputs, now);
    if (pauseTimer !== null) timers.clearTimeout(pauseTimer);
    pauseTimer = null;
    const pauseEnd = model.items.some((i) => i.kind === 'check') ? Date.parse(inputs.pausedUntil ?? '') : Number.NaN;
    // The checked pause entry turns back into the plain one when the pause ends.
    if (Number.isFinite(pauseEnd)) pauseTimer = timers.setTimeout(() => void queue(publish), Math.max(0, pauseEnd - now.getTime()));
    const text = JSON.stringify(model);
    if (text === lastSent) return;
    try {
      await tray?.setModel(model);
      lastSent = text;
    } catch (error) {
      deps.report('tray model could not be set', error);
    }
  }

  const stopActions = tray.onAction((id) => {
    void queue(async () => {
      if (!disposed) await runTrayAction(id, deps.actions, deps.clock.now());
    });
  });
  const ready = queue(async () => {
    if (disposed) return;
    unsubscribe = deps.subscribe(() => void queue(publish));
    await publish();
  });

  return {
    running: true,
    ready,
    async settled() {
      let seen: Promise<void> | null = null;
      while (seen !== chain) {
        seen = chain;
        await seen;
      }
    },
    dispose(): void {
      if (disposed) return;
      disposed = true;
      unsubscribe?.();
      stopActions();
      if (pauseTimer !== null) timers.clearTimeout(pauseTimer);
      pauseTimer = null;
    },
  };
}
