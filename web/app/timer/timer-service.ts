// The window's work-timer service: a small store of the device's timer row and
// per-task totals, the timer commands, runs one at a time, reloads.
import type { RunOutcome } from '../../commands/run-types';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';
import { createStateStore } from '../../store/state-store';
import type { AppMembers } from '../members/app-members';
import { ensureDeviceId } from '../boot/boot-steps';
import { openChosenWindow, openerOf } from '../windows/window-openers';
import { timerCommandIds, timerCommandTable } from './timer-commands';
import { applyTimerEvent, runTimerCommand, type TimerGuardRecord, type TimerRunContext } from './timer-runs';
import type { TimerApp, TimerRunArgs, TimerStoreState } from './timer-service-types';

export { timerCommandIds, sessionMinutes, type TimerEntryTotal } from './timer-commands';
export { focusLengthDefault, idleAfterDefault, settingInRange, type SettingRange } from '../../core/timer/focus-settings';
export { guardMatches, HEARTBEAT_WAIT_MS } from './timer-runs';
export type { TimerApp, TimerRunArgs, TimerStoreState } from './timer-service-types';
export { createTimerBridge, guardOf, type TimerBridge, type TimerBridgeDeps, type TimerGuard } from './timer-bridge';

type TimerRepos = {
  readonly timer: { get(): Promise<TimerRow | null> };
  readonly timeEntries: { totals(): Promise<Record<string, number>> };
};

function timerReposOf(repos: unknown): TimerRepos | null {
  const r = repos as Partial<TimerRepos> | null;
  return r && typeof r.timer?.get === 'function' && typeof r.timeEntries?.totals === 'function' ? (r as TimerRepos) : null;
}

function deviceIdOf(app: TimerApp): string {
  try {
    return ensureDeviceId(app.platform);
  } catch {
    // A device id that could not be stored still serves this window.
    return `dev_${app.platform.ids.next('task').replace(/^task_/, '')}`;
  }
}

export type TimerService = ReturnType<typeof makeTimerService>;

function makeTimerService(app: TimerApp) {
  const store = createStateStore<TimerStoreState>({ timer: null, entries: [], deviceId: deviceIdOf(app), loaded: false, moved: null, autoWip: null });
  if (!app.commands.has(timerCommandIds.start)) {
    app.commands.register(timerCommandTable(store, (min) => app.settings.i18n.get().fmt.dur(min)));
  }
  const repos = timerReposOf(app.repos);
  let reloading: Promise<void> = Promise.resolve();
  let queue: Promise<unknown> = Promise.resolve();

  function reload(): Promise<void> {
    if (!repos) return reloading;
    reloading = reloading.then(async () => {
      try {
        const [timer, totals] = await Promise.all([repos.timer.get(), repos.timeEntries.totals()]);
        const entries = Object.entries(totals).map(([taskId, seconds]) => ({ taskId, seconds, deletedAt: null }));
        store.setState({ timer, entries, loaded: true });
      } catch {
        console.warn('[timer] the device timer could not be read; the card keeps its last state');
      }
    });
    return reloading;
  }

  const ctx: TimerRunContext = { app, store, reload, reloaded: () => reloading, eventFailed: false };

  function serial<T>(task: () => Promise<T>): Promise<T> {
    const next = queue.then(task, task);
    queue = next.catch(() => undefined);
    return next;
  }

  const unsubscribe = app.platform.bus.on('data:changed', (payload) => {
    if (payload.entities?.some((e) => e === 'timer_state' || e === 'time_entry' || e === 'task')) void reload();
  });
  void reload();

  return {
    store: { subscribe: store.subscribe, getState: store.getState, setState: store.setState },
    reload,
    run(commandId: string, args: TimerRunArgs): Promise<RunOutcome> {
      const at = app.platform.clock.now().toISOString();
      return serial(() => runTimerCommand(ctx, commandId, args, at));
    },
    applyEvent(event: TimerEvent, guard?: TimerGuardRecord): Promise<RunOutcome | null> {
      return serial(() => applyTimerEvent(ctx, event, guard));
    },
    dispose() {
      unsubscribe();
      services.delete(app);
    },
  };
}

const services = new WeakMap<object, TimerService>();

/** The timer service of this window, made on first use. */
export function timerService(app: TimerApp): TimerService {
  let service = services.get(app);
  if (!service) services.set(app, (service = makeTimerService(app)));
  return service;
}

/** Opens or brings forward the timer window; a failure says so in one toast. */
export function openTimerWindow(app: Pick<AppMembers, 'role' | 'platform' | 'router' | 'ui' | 'feedback'>): Promise<void> {
  return openChosenWindow(openerOf(app), 'timer', 'timer:window');
}
