// The window's work-timer service: a small store of the device's timer row and
// per-task totals, the start and stop commands, runs one at a time, reloads.
import { runTimerStart, runTimerStop, type TimerConsequences, type TimerSnapshot } from '../commands/families/timer';
import type { CommandDef, CommandFamily, ToastDescription } from '../commands/definitions';
import type { RunOutcome } from '../commands/run-types';
import type { DataSnapshot } from '../commands/snapshot';
import type { TimerRow } from '../core/timer/timer-machine';
import type { TimeEntry } from '../core/records/records';
import { createStateStore, type StateStore } from '../store/state-store';
import type { AppContainer } from './app';
import { ensureDeviceId } from './boot-steps';

export type TimerEntryTotal = { readonly taskId: string; readonly seconds: number; readonly deletedAt: null };

export type TimerStoreState = {
  readonly timer: TimerRow | null;
  readonly entries: readonly TimerEntryTotal[];
  readonly deviceId: string;
  readonly loaded: boolean;
  readonly moved: { readonly from: string; readonly to: string } | null;
  readonly autoWip: string | null;
};

type TimerRepos = {
  readonly timer: { get(): Promise<TimerRow | null> };
  readonly timeEntries: { totals(): Promise<Record<string, number>> };
};

type TimerApp = Pick<AppContainer, 'platform' | 'commands' | 'readModel' | 'settings'> & { readonly repos: unknown };

export const timerCommandIds = Object.freeze({
  start: 'timer.start', stop: 'timer.stop', pause: 'timer.pause', resume: 'timer.resume', startFocus: 'timer.startFocus',
  focusEnd: 'timer.focusEnd', keepIdle: 'timer.keepIdle', discardIdle: 'timer.discardIdle', editSpent: 'time.editSpent',
  machineEvent: 'timer.machineEvent',
} as const);


/** Session minutes: 0 for none, else at least 1. */
export const sessionMinutes = (seconds: number): number => (seconds <= 0 ? 0 : Math.max(1, Math.round(seconds / 60)));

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

function commandsOf(store: StateStore<TimerStoreState>, app: TimerApp): CommandFamily {
  const state = (snapshot: DataSnapshot): TimerSnapshot => {
    const s = store.getState();
    return { ...snapshot, timer: s.timer, deviceId: s.deviceId, timeEntries: s.entries.map((e) => ({ ...e }) as unknown as TimeEntry) };
  };
  const titleOf = (snapshot: TimerSnapshot, id: string | undefined) => snapshot.tasks.find((t) => t.id === id)?.title ?? '';
  const dur = (min: number) => app.settings.i18n.get().fmt.dur(min);
  const start: CommandDef<TimerSnapshot, { taskId: string; surface?: string }> = {
    state,
    run: (s, a, now, ids) => withTitles(runTimerStart(s, a, now, ids), s),
    error: (a, s) => ({ key: 'toast.saveFailed', params: { title: titleOf(s, a?.taskId) } }),
    toast(result, a): ToastDescription | null {
      const c = result.consequences as (TimerConsequences & { titles?: Record<string, string> }) | undefined;
      if (!c || c.ignored) return null;
      if (c.stopped && c.stopped.taskId !== a.taskId) {
        return { tone: 'success', key: 'toast.timerSwitched', params: { new: c.titles?.[a.taskId] ?? '', old: c.titles?.[c.stopped.taskId] ?? '', duration: dur(sessionMinutes(c.stopped.sessionSeconds)) } };
      }
      return a.surface === 'row' ? { key: 'toast.timerStarted', params: { title: c.titles?.[a.taskId] ?? '' } } : null;
    },
  };
  const stop: CommandDef<TimerSnapshot, { taskId?: string; cause?: string }> = {
    state,
    run: (s, a, now, ids) => withTitles(runTimerStop(s, a, now, ids), s),
    error: () => ({ key: 'timer.stopFailed' }),
    toast(result): ToastDescription | null {
      const c = result.consequences as (TimerConsequences & { titles?: Record<string, string> }) | undefined;
      if (!c?.stopped) return null;
      const total = Math.floor((c.stopped.totalSeconds ?? c.stopped.sessionSeconds) / 60);
      return { tone: 'success', key: 'toast.timeLoggedTotal', params: { dur: dur(sessionMinutes(c.stopped.sessionSeconds)), title: c.titles?.[c.stopped.taskId] ?? '', total: dur(total) } };
    },
  };
  return { [timerCommandIds.start]: start, [timerCommandIds.stop]: stop } as CommandFamily;
}

/** Adds the titles of the tasks the run touched, for the toasts. */
function withTitles<R extends { consequences?: Readonly<Record<string, unknown>> }>(result: R, s: TimerSnapshot): R {
  const titles = Object.fromEntries(s.tasks.map((t) => [t.id, t.title]));
  return { ...result, consequences: { ...result.consequences, titles } };
}

export type TimerService = ReturnType<typeof makeTimerService>;

function makeTimerService(app: TimerApp) {
  const store = createStateStore<TimerStoreState>({ timer: null, entries: [], deviceId: deviceIdOf(app), loaded: false, moved: null, autoWip: null });
  if (!app.commands.has(timerCommandIds.start)) app.commands.register(commandsOf(store, app));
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

  async function runNow(commandId: string, args: { taskId?: string; surface?: string }): Promise<RunOutcome> {
    const at = app.platform.clock.now().toISOString();
    await reloading;
    const before = store.getState().timer?.taskId ?? null;
    const outcome = await app.commands.run(commandId, args, { at });
    if (outcome.ok) {
      const c = outcome.result.consequences as Partial<TimerConsequences> | undefined;
      if (c && !c.ignored && commandId === timerCommandIds.start && args.taskId) {
        const stopped = c.stopped?.taskId ?? null;
        store.setState({
          moved: stopped !== null && stopped !== args.taskId ? { from: before ?? stopped, to: args.taskId } : null,
          autoWip: c.autoWip ? args.taskId : null,
        });
      }
      await app.readModel.committed({ entities: ['task', 'timer_state', 'time_entry'] });
    }
    await reload();
    return outcome;
  }

  const unsubscribe = app.platform.bus.on('data:changed', (payload) => {
    if (payload.entities?.some((e) => e === 'timer_state' || e === 'time_entry' || e === 'task')) void reload();
  });
  void reload();

  return {
    store: { subscribe: store.subscribe, getState: store.getState, setState: store.setState },
    reload,
    run(commandId: string, args: { taskId?: string; surface?: string; cause?: string }): Promise<RunOutcome> {
      const next = queue.then(() => runNow(commandId, args), () => runNow(commandId, args));
      queue = next.catch(() => undefined);
      return next;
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
