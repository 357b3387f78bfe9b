// The window's work-timer service: a small store of the device's timer row and
// per-task totals, the timer commands, runs one at a time, reloads.
import type { TimerConsequences } from '../../commands/families/timer';
import type { RunOutcome } from '../../commands/run-types';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';
import { idlePendingSeconds } from '../../core/time-tracking';
import { createStateStore } from '../../store/state-store';
import type { AppMembers } from '../members/app-members';
import { ensureDeviceId } from '../boot/boot-steps';
import { openChosenWindow, openerOf } from '../windows/window-openers';
import { timerCommandIds, timerCommandTable, type TimerEntryTotal } from './timer-commands';

export { timerCommandIds, sessionMinutes, type TimerEntryTotal } from './timer-commands';
export { focusLengthDefault, idleAfterDefault, settingInRange, type SettingRange } from '../../core/timer/focus-settings';
export { createTimerBridge, guardOf, type TimerBridge, type TimerBridgeDeps, type TimerGuard } from './timer-bridge';

export type TimerStoreState = {
  readonly timer: TimerRow | null;
  readonly entries: readonly TimerEntryTotal[];
  readonly deviceId: string;
  readonly loaded: boolean;
  readonly moved: { readonly from: string; readonly to: string } | null;
  readonly autoWip: string | null;
};

export type TimerRunArgs = {
  readonly taskId?: string; readonly surface?: string; readonly cause?: string;
  readonly focusLengthMin?: number | null; readonly totalSeconds?: number;
};

type TimerRepos = {
  readonly timer: { get(): Promise<TimerRow | null> };
  readonly timeEntries: { totals(): Promise<Record<string, number>> };
};

type TimerApp = Pick<AppMembers, 'platform' | 'commands' | 'readModel' | 'settings' | 'feedback'> & { readonly repos: unknown };

/** A heartbeat that takes longer than this answers null; its write may still land. */
export const HEARTBEAT_WAIT_MS = 10_000;

const STARTS: readonly string[] = [timerCommandIds.start, timerCommandIds.startFocus];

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

/** A guard matches a running row of the same session and segment. */
export function guardMatches(row: TimerRow | null, guard: { taskId: string; sessionStartedAt: string; segmentStartedAt: string | null }): boolean {
  return row !== null && row.state === 'running' && row.taskId === guard.taskId
    && row.sessionStartedAt === guard.sessionStartedAt && row.segmentStartedAt === guard.segmentStartedAt;
}

const within = <T,>(promise: Promise<T>, ms: number): Promise<T | null> =>
  new Promise((resolve, reject) => {
    const timer = setTimeout(() => resolve(null), ms);
    promise.then((v) => { clearTimeout(timer); resolve(v); }, (e: unknown) => { clearTimeout(timer); reject(e as Error); });
  });

export type TimerService = ReturnType<typeof makeTimerService>;

function makeTimerService(app: TimerApp) {
  const store = createStateStore<TimerStoreState>({ timer: null, entries: [], deviceId: deviceIdOf(app), loaded: false, moved: null, autoWip: null });
  if (!app.commands.has(timerCommandIds.start)) {
    app.commands.register(timerCommandTable(store, (min) => app.settings.i18n.get().fmt.dur(min)));
  }
  const repos = timerReposOf(app.repos);
  let reloading: Promise<void> = Promise.resolve();
  let queue: Promise<unknown> = Promise.resolve();
  let eventFailed = false;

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

  function idleNotCounted(seconds: number): void {
    const min = Math.max(1, Math.round(seconds / 60));
    app.feedback.toast({ tone: 'info', key: 'timer.idleNotCounted', params: { min, n: min } });
  }

  const told = () => app.readModel.committed({ entities: ['task', 'timer_state', 'time_entry'] });

  async function runOne(commandId: string, args: TimerRunArgs, at: string): Promise<RunOutcome> {
    const outcome = await app.commands.run(commandId, args, { at });
    if (!outcome.ok) return outcome;
    const c = outcome.result.consequences as Partial<TimerConsequences> | undefined;
    if (c && !c.ignored) {
      if (STARTS.includes(commandId) && args.taskId) {
        const stopped = c.stopped?.taskId ?? null;
        store.setState({ moved: stopped !== null && stopped !== args.taskId ? { from: stopped, to: args.taskId } : null, autoWip: c.autoWip ? args.taskId : null });
      }
      if ((c.idleDiscardedSeconds ?? 0) > 0) idleNotCounted(c.idleDiscardedSeconds ?? 0);
      await told();
    }
    return outcome;
  }

  async function runNow(commandId: string, args: TimerRunArgs, at: string): Promise<RunOutcome> {
    await reloading;
    const row = store.getState().timer;
    if (commandId === timerCommandIds.resume && row?.state === 'paused_idle' && (!args.taskId || args.taskId === row.taskId)) {
      // The machine resumes only a plain pause: the time away is dropped first.
      const pending = idlePendingSeconds(row, at);
      const discard = await runOne(timerCommandIds.discardIdle, { taskId: row.taskId }, at);
      if (!discard.ok) return discard;
      if (pending > 0) idleNotCounted(pending);
      await reload();
    }
    const outcome = await runOne(commandId, args, at);
    await reload();
    return outcome;
  }

  async function eventNow(event: TimerEvent, guard: Parameters<typeof guardMatches>[1] | undefined): Promise<RunOutcome | null> {
    await reload();
    if (guard && !guardMatches(store.getState().timer, guard)) return null;
    const at = app.platform.clock.now().toISOString();
    const running = app.commands.run(timerCommandIds.machineEvent, { event }, { at, noRetry: true, silent: eventFailed });
    const outcome = event.type === 'heartbeat' ? await within(running, HEARTBEAT_WAIT_MS) : await running;
    if (outcome) {
      eventFailed = !outcome.ok;
      if (outcome.ok) await told();
    }
    await reload();
    return outcome;
  }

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
      return serial(() => runNow(commandId, args, at));
    },
    applyEvent(event: TimerEvent, guard?: Parameters<typeof guardMatches>[1]): Promise<RunOutcome | null> {
      return serial(() => eventNow(event, guard));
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
