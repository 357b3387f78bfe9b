// Arithmetic of tracked time, focus sessions and idle pauses over the work timer.
import { tryEpochMs, type InstantInput } from './calendar/zone';
import { K, K_META } from './k';

/** The fields of the work timer record these rules read. */
export type TimerLike = {
  readonly taskId: string;
  readonly state: 'running' | 'paused' | 'paused_idle';
  readonly sessionStartedAt: string;
  readonly segmentStartedAt: string | null;
  readonly bankedS: number;
  readonly pausedAt: string | null;
  readonly idlePendingS: number;
  readonly focusStartedAt: string | null;
  readonly focusLengthMin: number | null;
  readonly focusState: 'running' | 'ended' | null;
  readonly lastAliveAt: string | null;
};

export type TimeEntryLike = { readonly taskId: string; readonly seconds: number; readonly deletedAt?: string | null };

type MaybeInstant = InstantInput | null | undefined;

/** Whole seconds from start to end; 0 without a start, for a reversed span or unreadable input. */
export function secondsBetween(start: MaybeInstant, end: MaybeInstant): number {
  const from = tryEpochMs(start);
  const to = tryEpochMs(end);
  if (from === null || to === null) return 0;
  const seconds = Math.floor((to - from) / 1000);
  return Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
}

function currentSegment(timer: TimerLike, now: InstantInput): number {
  return timer.state === 'running' ? secondsBetween(timer.segmentStartedAt, now) : 0;
}

export function timerSeconds(timer: TimerLike | null, now: InstantInput): number {
  return timer === null ? 0 : timer.bankedS + currentSegment(timer, now);
}

export function timeSpentOn(entries: readonly TimeEntryLike[], timer: TimerLike | null, taskId: string, now: InstantInput): number {
  let logged = 0;
  for (const entry of entries) {
    if (entry.taskId === taskId && (entry.deletedAt === null || entry.deletedAt === undefined)) logged += entry.seconds;
  }
  const running = timer !== null && timer.taskId === taskId ? currentSegment(timer, now) : 0;
  return Math.max(0, logged) + running;
}

/** The seconds of the adjustment entry that brings the total to `desired`. */
export function adjustmentSeconds(currentTotal: number, desired: number): number {
  if (!Number.isInteger(desired) || desired < 0) throw new RangeError(`time spent must be whole seconds ≥ 0, got ${desired}`);
  if (!Number.isInteger(currentTotal)) throw new RangeError(`current total must be whole seconds, got ${currentTotal}`);
  return desired - currentTotal;
}

function clampToRow(value: number | null | undefined, fallback: number, range: { min: number; max: number } | undefined): number {
  if (value === null || value === undefined || !Number.isFinite(value)) return fallback;
  const { min, max } = range ?? { min: fallback, max: fallback };
  return Math.min(max, Math.max(min, Math.round(value)));
}

export function focusLengthMin(value: number | null | undefined): number {
  return clampToRow(value, K.focusDefaultMin, K_META.focusDefaultMin.range ?? { min: 5, max: 120 });
}

/** Seconds left of the focus session; null without a timer or a focus. */
export function focusRemaining(timer: TimerLike | null, now: InstantInput): number | null {
  if (timer === null || timer.focusState === null || timer.focusLengthMin === null) return null;
  if (timer.focusState === 'ended' || timer.focusLengthMin <= 0) return 0;
  return Math.max(0, timer.focusLengthMin * 60 - timerSeconds(timer, now));
}

export function idleThresholdMin(value: number | null | undefined): number {
  return clampToRow(value, K.idleDefaultMin, K_META.idleDefaultMin.range ?? { min: 1, max: 60 });
}

/** True when at least `minutes` have passed since the last sign of life; false for an unreadable one. */
export function idleLongerThan(lastAlive: MaybeInstant, now: InstantInput, minutes: number): boolean {
  if (!(minutes > 0)) return false;
  const last = tryEpochMs(lastAlive);
  const at = tryEpochMs(now);
  return last !== null && at !== null && at - last >= minutes * 60_000;
}

export function idlePendingSeconds(timer: TimerLike | null, now: InstantInput): number {
  if (timer === null || timer.state !== 'paused_idle') return 0;
  return Math.max(timer.idlePendingS, secondsBetween(timer.pausedAt, now));
}

export type ResumeDecision = 'none' | 'pausedIdle' | 'resume';

/** On start-up or wake: a running timer whose last sign of life is too old pauses as idle. */
export function resumeDecision(timer: TimerLike | null, now: InstantInput, idleMinutes: number): ResumeDecision {
  if (timer === null || timer.state !== 'running') return 'none';
  const last = tryEpochMs(timer.lastAliveAt ?? timer.segmentStartedAt ?? timer.sessionStartedAt);
  const at = tryEpochMs(now);
  if (last === null || at === null) return 'resume';
  return at - last > Math.max(1, idleMinutes) * 60_000 ? 'pausedIdle' : 'resume';
}
