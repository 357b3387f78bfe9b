// What the timer views show of the device's timer row: the display state, the
// focus countdown and the card of the timed task.
import { accessOf } from '../../core/access/access';
import { tryEpochMs, type InstantInput } from '../../core/calendar/zone';
import {
  focusLengthMin as clampFocusLength, focusRemaining, idlePendingSeconds, timeSpentOn, timerSeconds,
  type TimeEntryLike, type TimerLike,
} from '../../core/time-tracking';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { loadLevel } from './timer-cards';
import { rowsById } from './view-index';

export type TimerDisplayState = 'idle' | 'focus' | 'over' | 'running' | 'idle-paused' | 'ended' | 'paused';

/** How long "ended" shows after a focus session ran out. */
export const focusEndedBadgeSec = 60;

export function timerDisplayState(row: (TimerLike & { readonly pauseReason?: string | null }) | null, spentSeconds: number, estimateSeconds: number | null, now: InstantInput): TimerDisplayState {
  if (row === null) return 'idle';
  if (row.state === 'running') {
    if (row.focusState === 'running') return 'focus';
    return loadLevel(spentSeconds, estimateSeconds) === 'over' ? 'over' : 'running';
  }
  if (row.state === 'paused_idle') return 'idle-paused';
  if (row.pauseReason === 'focus_end' || row.focusState === 'ended') {
    const paused = tryEpochMs(row.pausedAt);
    const at = tryEpochMs(now);
    if (paused !== null && at !== null && at - paused < focusEndedBadgeSec * 1000) return 'ended';
  }
  return 'paused';
}

export function focusProgressOf(row: TimerLike | null, now: InstantInput, focusLengthMin?: number | null): { progress: number; remainingS: number } {
  const length = row?.focusLengthMin ?? clampFocusLength(focusLengthMin);
  const remainingS = focusRemaining(row, now) ?? 0;
  const progress = length > 0 ? 1 - remainingS / (length * 60) : 1;
  return { progress: Math.min(1, Math.max(0, progress)), remainingS };
}

export type TimerCard = {
  readonly state: TimerDisplayState;
  readonly taskId: string | null;
  readonly title: string;
  readonly locked: boolean;
  readonly clockS: number;
  readonly focusProgress: number;
  readonly focusRemainingS: number;
  readonly idleMin: number;
};

const idleCard: TimerCard = Object.freeze({ state: 'idle', taskId: null, title: '', locked: false, clockS: 0, focusProgress: 0, focusRemainingS: 0, idleMin: 0 });

export function timerCardModel({ model, now, device, focusLengthMin }: {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly device: { readonly timer: (TimerLike & { readonly pauseReason?: string | null }) | null; readonly entries: readonly TimeEntryLike[] };
  readonly focusLengthMin?: number | null;
}): TimerCard {
  const { timer } = device;
  if (timer === null) return idleCard;
  const task = rowsById(model).get(timer.taskId)?.task ?? null;
  const locked = task === null && accessOf(model.access, timer.taskId).visibility === 'locked';
  const estimate = task?.estimateSeconds != null && task.estimateSeconds > 0 ? task.estimateSeconds : null;
  const state = timerDisplayState(timer, timeSpentOn(device.entries, timer, timer.taskId, now), estimate, now);
  const focus = state === 'focus' || state === 'ended' ? focusProgressOf(timer, now, focusLengthMin) : { progress: 0, remainingS: 0 };
  return {
    state,
    taskId: timer.taskId,
    title: task?.title ?? '',
    locked,
    clockS: timerSeconds(timer, now),
    focusProgress: focus.progress,
    focusRemainingS: focus.remainingS,
    idleMin: state === 'idle-paused' ? Math.max(1, Math.round(idlePendingSeconds(timer, now) / 60)) : 0,
  };
}
