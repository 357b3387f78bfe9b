// The timer card of a task: its clock, focus progress and time against its estimate.
import type { InstantInput } from '../../core/calendar/zone';
import {
  focusLengthMin, focusRemaining, idlePendingSeconds, timeSpentOn, timerSeconds,
  type TimeEntryLike, type TimerLike,
} from '../../core/time-tracking';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { rowsById } from './view-index';

export type LoadLevel = 'none' | 'under' | 'near' | 'over';

/** Load against a capacity: over above it, near from nine tenths of it. */
export function loadLevel(load: number, capacity: number | null | undefined): LoadLevel {
  if (capacity == null || !(capacity > 0)) return 'none';
  if (load > capacity) return 'over';
  return load >= 0.9 * capacity ? 'near' : 'under';
}

/** Whole minutes for display: rounded, at least 1. */
export const wholeMinutes = (seconds: number) => Math.max(1, Math.round(seconds / 60));

/** Minutes of tracked time as both the time section and the activity tell them: none stays 0, any time is at least 1. */
export const trackedMinutes = (seconds: number) => (seconds > 0 ? wholeMinutes(seconds) : 0);

export type TimerState = { readonly timer: TimerLike | null; readonly entries: readonly TimeEntryLike[] };

export function runningTimerOf(state: TimerState, now: InstantInput): { taskId: string; totalMin: number } | null {
  const { timer } = state;
  if (timer === null || timer.state !== 'running') return null;
  return { taskId: timer.taskId, totalMin: Math.floor(timeSpentOn(state.entries, timer, timer.taskId, now) / 60) };
}

export type Focus = { readonly remainingS: number; readonly lengthMin: number; readonly fraction: number };
export type TimerControl =
  | { readonly kind: 'idle' }
  | { readonly kind: 'paused'; readonly clockS: number; readonly idlePendingS: number; readonly focus: Focus | null }
  | { readonly kind: 'running'; readonly clockS: number; readonly since: string; readonly focus: Focus | null };

export type ShownTimer = { readonly timerPaused?: boolean; readonly timerStopped?: boolean; readonly focusRunning?: boolean };

function focusOf(timer: TimerLike, now: InstantInput, focusedRun: boolean): Focus | null {
  const lengthMin = focusLengthMin(timer.focusLengthMin);
  const remaining = focusRemaining(timer, now);
  if (remaining === null && !focusedRun) return null;
  const remainingS = remaining ?? Math.max(0, lengthMin * 60 - timerSeconds(timer, now));
  return { remainingS, lengthMin, fraction: Math.min(1, Math.max(0, 1 - remainingS / (lengthMin * 60))) };
}

export function timerControlOf(taskId: string, timer: TimerLike | null, now: InstantInput, shown: ShownTimer = {}): TimerControl {
  const own = timer !== null && timer.taskId === taskId ? timer : null;
  if (own !== null && shown.timerPaused) {
    return { kind: 'paused', clockS: timerSeconds(own, now), idlePendingS: idlePendingSeconds(own, now), focus: focusOf(own, now, false) };
  }
  if (own === null || shown.timerStopped) return { kind: 'idle' };
  if (own.state !== 'running') {
    return { kind: 'paused', clockS: timerSeconds(own, now), idlePendingS: idlePendingSeconds(own, now), focus: focusOf(own, now, false) };
  }
  return {
    kind: 'running',
    clockS: timerSeconds(own, now),
    since: own.segmentStartedAt ?? own.sessionStartedAt,
    focus: focusOf(own, now, shown.focusRunning === true),
  };
}

export type TimerCardOptions = { readonly shown?: ShownTimer; readonly movedFrom?: string | null; readonly autoWip?: boolean };

export function timerCards({ model, now }: { model: WorkspaceModel; now: InstantInput }) {
  const rows = rowsById(model);
  return {
    card(taskId: string, state: TimerState, options: TimerCardOptions = {}) {
      const row = rows.get(taskId);
      if (row === undefined) return null;
      const { task } = row;
      const control = timerControlOf(taskId, state.timer, now, options.shown);
      const spentS = timeSpentOn(state.entries, state.timer, taskId, now);
      const estimate = task.estimateSeconds !== null && task.estimateSeconds > 0 ? task.estimateSeconds : null;
      const tone = loadLevel(spentS, estimate);
      const from = control.kind === 'running' && options.movedFrom ? rows.get(options.movedFrom) : undefined;
      const movedFrom = from === undefined ? null : { id: from.task.id, title: from.task.title };
      return {
        taskId,
        title: task.title,
        readonly: row.access === 'viewer',
        control,
        spentMin: trackedMinutes(spentS),
        spentS,
        estimateMin: estimate === null ? null : Math.round(estimate / 60),
        ratio: estimate === null ? null : spentS / estimate,
        tone,
        overByMin: tone === 'over' && estimate !== null ? wholeMinutes(spentS - estimate) : 0,
        movedFrom,
        autoWip: control.kind === 'running' && movedFrom === null ? (options.autoWip ?? false) : task.status === 'in_progress',
      };
    },
  };
}
