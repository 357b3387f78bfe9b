// The timer command table: each command steps the device's timer row through
// the timer runs, with the window's row, device id and per-task totals as input.
import {
  runTimeAdjust, runTimerPause, runTimerResume, runTimerStart, runTimerStop, startFocusCommand, timerCommand,
  type TimerConsequences, type TimerSnapshot,
} from '../../commands/families/timer';
import { emptyResult, type CommandDef, type CommandFamily, type CommandResult, type ToastDescription } from '../../commands/definitions';
import type { DataSnapshot } from '../../commands/snapshot';
import type { TimeEntry } from '../../core/records/records';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';
import type { IdGenerator } from '../../core/ids';

export const timerCommandIds = Object.freeze({
  start: 'timer.start', stop: 'timer.stop', pause: 'timer.pause', resume: 'timer.resume', startFocus: 'timer.startFocus',
  focusEnd: 'timer.focusEnd', keepIdle: 'timer.keepIdle', discardIdle: 'timer.discardIdle', editSpent: 'time.editSpent',
  machineEvent: 'timer.machineEvent',
} as const);

export type TimerEntryTotal = { readonly taskId: string; readonly seconds: number; readonly deletedAt: null };

/** What the table reads of the window's timer store. */
export type TimerTableSource = {
  getState(): { readonly timer: TimerRow | null; readonly entries: readonly TimerEntryTotal[]; readonly deviceId: string };
};

type TaskArgs = { readonly taskId?: string };
type Titled = TimerConsequences & { titles?: Record<string, string> };

/** Session minutes: 0 for none, else at least 1. */
export const sessionMinutes = (seconds: number): number => (seconds <= 0 ? 0 : Math.max(1, Math.round(seconds / 60)));

const ignored: CommandResult = { ...emptyResult, consequences: { ignored: true, stopped: null, autoWip: false, idleDiscardedSeconds: null } };

/** A command that names a task acts only on that task's timer: a window a moment behind never touches another task's run. */
function onNamedTask(run: (s: TimerSnapshot, now: string, ids: IdGenerator) => CommandResult) {
  return (s: TimerSnapshot, a: TaskArgs, now: string, ids: IdGenerator): CommandResult =>
    a?.taskId && s.timer && s.timer.taskId !== a.taskId ? ignored : run(s, now, ids);
}

/** Adds the titles of the tasks the run touched, for the toasts. */
function withTitles(result: CommandResult, s: TimerSnapshot): CommandResult {
  const titles = Object.fromEntries(s.tasks.map((t) => [t.id, t.title]));
  return { ...result, consequences: { ...result.consequences, titles } };
}

export function timerCommandTable(source: TimerTableSource, dur: (minutes: number) => string): CommandFamily {
  const state = (snapshot: DataSnapshot): TimerSnapshot => {
    const s = source.getState();
    return { ...snapshot, timer: s.timer, deviceId: s.deviceId, timeEntries: s.entries.map((e) => ({ ...e }) as unknown as TimeEntry) };
  };
  const titleOf = (snapshot: TimerSnapshot, id: string | undefined) => snapshot.tasks.find((t) => t.id === id)?.title ?? '';
  const saveFailed = (a: TaskArgs, s: TimerSnapshot) => ({ key: 'toast.saveFailed', params: { title: titleOf(s, a?.taskId) } });
  const plain = <A extends TaskArgs>(run: (s: TimerSnapshot, a: A, now: string, ids: IdGenerator) => CommandResult): CommandDef<TimerSnapshot, A> =>
    ({ state, run, error: saveFailed });
  const machineStep = (event: TimerEvent) => onNamedTask((s, now, ids) => timerCommand(s, event, now, ids));

  const start: CommandDef<TimerSnapshot, { taskId: string; surface?: string }> = {
    state,
    run: (s, a, now, ids) => withTitles(runTimerStart(s, a, now, ids), s),
    error: saveFailed,
    toast(result, a): ToastDescription | null {
      const c = result.consequences as Titled | undefined;
      if (!c || c.ignored) return null;
      if (c.stopped && c.stopped.taskId !== a.taskId) {
        return { tone: 'success', key: 'toast.timerSwitched', params: { new: c.titles?.[a.taskId] ?? '', old: c.titles?.[c.stopped.taskId] ?? '', duration: dur(sessionMinutes(c.stopped.sessionSeconds)) } };
      }
      return a.surface === 'row' ? { key: 'toast.timerStarted', params: { title: c.titles?.[a.taskId] ?? '' } } : null;
    },
  };
  const stop: CommandDef<TimerSnapshot, { taskId?: string; cause?: string }> = {
    state,
    run: (s, a, now, ids) =>
      a?.cause !== 'taskDeleted' && a?.taskId && s.timer && s.timer.taskId !== a.taskId ? ignored : withTitles(runTimerStop(s, a ?? {}, now, ids), s),
    error: () => ({ key: 'timer.stopFailed' }),
    toast(result): ToastDescription | null {
      const c = result.consequences as Titled | undefined;
      if (!c?.stopped) return null;
      const total = Math.floor((c.stopped.totalSeconds ?? c.stopped.sessionSeconds) / 60);
      return { tone: 'success', key: 'toast.timeLoggedTotal', params: { dur: dur(sessionMinutes(c.stopped.sessionSeconds)), title: c.titles?.[c.stopped.taskId] ?? '', total: dur(total) } };
    },
  };
  const machineEvent: CommandDef<TimerSnapshot, { event: TimerEvent }> = {
    state,
    run: (s, a, now, ids) => timerCommand(s, a.event, now, ids),
    error: (_a, s) => ({ key: 'toast.saveFailed', params: { title: titleOf(s, s.timer?.taskId) } }),
  };
  return {
    [timerCommandIds.start]: start,
    [timerCommandIds.stop]: stop,
    [timerCommandIds.pause]: plain(onNamedTask(runTimerPause)),
    [timerCommandIds.resume]: plain(onNamedTask(runTimerResume)),
    [timerCommandIds.startFocus]: plain<{ taskId: string; focusLengthMin?: number | null }>((s, a, now, ids) => startFocusCommand(s, a, now, ids)),
    [timerCommandIds.focusEnd]: plain(machineStep({ type: 'focusEnd' })),
    [timerCommandIds.keepIdle]: plain(machineStep({ type: 'keepIdle' })),
    [timerCommandIds.discardIdle]: plain(machineStep({ type: 'discardIdle' })),
    [timerCommandIds.editSpent]: plain<{ taskId: string; totalSeconds: number }>((s, a, now, ids) => runTimeAdjust(s, a, now, ids)),
    [timerCommandIds.machineEvent]: machineEvent,
  } as CommandFamily;
}
