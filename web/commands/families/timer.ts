// The work-timer runs: step the timer machine, turn its effects into writes,
// and move a started task to in progress.
import type { IdGenerator } from '../../core/ids';
import type { TimeEntry } from '../../core/records/records';
import { timerMachine, type TimerEvent, type TimerRow } from '../../core/timer/timer-machine';
import { timerEffectsToWrites } from '../../core/timer/timer-writes';
import { focusLengthMin, timeSpentOn, adjustmentSeconds } from '../../core/time-tracking';
import { hasLiveChildren } from '../../core/tasks/tree';
import { emptyResult, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { checkNow, eventOp, requireTask, rowOfOp } from './shared';
import { setTaskStatus, type StatusSnapshot } from './status';

export interface TimerSnapshot extends StatusSnapshot {
  readonly timeEntries?: readonly TimeEntry[];
  readonly deviceId?: string;
}

export interface TimerConsequences {
  timer: TimerRow | null;
  ignored: boolean;
  stopped: { taskId: string; sessionSeconds: number; totalSeconds: number | null } | null;
  startedTaskId: string | null;
  autoWip: boolean;
  idleDiscardedSeconds: number | null;
  idleKeptSeconds: number | null;
  confirmQuitIdleSeconds: number | null;
}

export function timerCommand(snapshot: TimerSnapshot, event: TimerEvent, now: string, ids: IdGenerator): CommandResult {
  checkNow(now);
  const previous = snapshot.timer ?? null;
  const step = timerMachine(previous, event, now);
  const titleOf = (id: string) => snapshot.tasks.find((t) => t.id === id)?.title ?? '';
  const out = timerEffectsToWrites(previous, step, { ids, now, deviceId: snapshot.deviceId ?? '', titleOf });
  const consequences: TimerConsequences = {
    timer: step.row, ignored: step.ignored, stopped: null, startedTaskId: null, autoWip: false,
    idleDiscardedSeconds: null, idleKeptSeconds: null, confirmQuitIdleSeconds: null,
  };
  if (!step.ignored) {
    const inserted = out.writes.filter((w) => w.kind === 'timeEntry.insert');
    const stopped = step.effects.some((e) => e.kind === 'timerStopped');
    for (const effect of step.effects) {
      if (effect.kind === 'timerStopped') {
        const logged = snapshot.timeEntries
          ? timeSpentOn(snapshot.timeEntries, null, effect.taskId, now) +
            inserted.filter((w) => w.row.taskId === effect.taskId).reduce((n, w) => n + w.row.seconds, 0)
          : null;
        consequences.stopped = { taskId: effect.taskId, sessionSeconds: effect.durationSeconds, totalSeconds: logged };
      } else if (effect.kind === 'timerStarted') {
        consequences.startedTaskId = effect.taskId;
      } else if (effect.kind === 'idleTimeDiscarded') {
        if (effect.taskId !== step.row?.taskId || stopped) consequences.idleDiscardedSeconds = effect.seconds;
      } else if (effect.kind === 'idleTimeKept') {
        consequences.idleKeptSeconds = effect.seconds;
      }
    }
  }
  return { patches: [], writes: [...out.writes], events: [...out.events], consequences: { ...consequences } };
}

/** Starts the timer on a task; a plain "todo" task moves to "in_progress" in the same batch. */
function startOn(snapshot: TimerSnapshot, taskId: string, event: TimerEvent, now: string, ids: IdGenerator): CommandResult {
  checkNow(now);
  const task = requireTask(snapshot.tasks, taskId);
  const timer = timerCommand(snapshot, event, now, ids);
  const consequences = timer.consequences as unknown as TimerConsequences;
  const autoParent = task.autoComplete && hasLiveChildren(snapshot.tasks, task.id);
  if (consequences.ignored || task.status !== 'todo' || autoParent) return timer;
  const wip = setTaskStatus(snapshot, task.id, 'in_progress', now, ids);
  const events: WriteOp[] = wip.events.map((e) => {
    if (e.kind !== 'event.append' || e.row.kind !== 'statusChanged') return e;
    return { ...e, row: { ...e.row, payload: { ...(e.row.payload as Record<string, unknown>), auto: true } } };
  });
  return {
    patches: wip.patches,
    writes: [...timer.writes, ...wip.writes],
    events: [...timer.events, ...events],
    consequences: { ...consequences, autoWip: true },
  };
}

export function runTimerStart(snapshot: TimerSnapshot, input: { taskId: string }, now: string, ids: IdGenerator): CommandResult {
  const type = snapshot.timer ? 'startOther' : 'start';
  return startOn(snapshot, input.taskId, { type, taskId: input.taskId }, now, ids);
}

export function startFocusCommand(
  snapshot: TimerSnapshot, input: { taskId: string; focusLengthMin?: number | null }, now: string, ids: IdGenerator,
): CommandResult {
  const length = focusLengthMin(input.focusLengthMin);
  return startOn(snapshot, input.taskId, { type: 'startFocus', taskId: input.taskId, focusLengthMin: length }, now, ids);
}

export function runTimerStop(snapshot: TimerSnapshot, input: { cause?: string; taskId?: string }, now: string, ids: IdGenerator): CommandResult {
  // A deleted task stops the timer only when the timer runs on it.
  if (input.cause === 'taskDeleted' && snapshot.timer?.taskId !== input.taskId) return timerCommand({ ...snapshot, timer: null }, { type: 'stop' }, now, ids);
  const type = input.cause === 'quitConfirmed' ? 'quitConfirmed' : 'stop';
  return timerCommand(snapshot, { type }, now, ids);
}

export const runTimerPause = (s: TimerSnapshot, now: string, ids: IdGenerator) => timerCommand(s, { type: 'pause' }, now, ids);
export const runTimerResume = (s: TimerSnapshot, now: string, ids: IdGenerator) => timerCommand(s, { type: 'resume' }, now, ids);

/** Brings a task's tracked total to a new value with one adjustment entry. */
export function runTimeAdjust(
  snapshot: TimerSnapshot, input: { taskId: string; totalSeconds: number }, now: string, ids: IdGenerator,
): CommandResult {
  checkNow(now);
  const task = requireTask(snapshot.tasks, input.taskId);
  const current = timeSpentOn(snapshot.timeEntries ?? [], snapshot.timer ?? null, task.id, now);
  const delta = adjustmentSeconds(current, input.totalSeconds);
  if (delta === 0) return { ...emptyResult, consequences: { ignored: true } };
  const entry = (seconds: number): WriteOp => ({
    kind: 'timeEntry.insert',
    row: { id: ids.next('te'), taskId: task.id, kind: 'adjustment', seconds, startedAt: now, endedAt: null, deviceId: snapshot.deviceId ?? '', authorId: null },
  });
  const event = eventOp(ids, now, task.id, 'timeAdjusted', { taskTitle: task.title, seconds: delta });
  const eventId = String(rowOfOp(event)?.id);
  return {
    patches: [],
    writes: [entry(delta)],
    events: [event],
    undo: { labelKey: null, labelParams: {}, inverse: [entry(-delta), { kind: 'event.retract', ids: [eventId] }], fieldExpectations: [] },
  };
}
