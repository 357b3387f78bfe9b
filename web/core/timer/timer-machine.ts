// The work timer as a pure machine: the device's one timer row, an event and the
// command time in; the next row and the effects to record out.
import { z } from 'zod';
import { tryEpochMs, type Instant } from '../calendar/zone';
import { idField } from '../records/fields';
import type { TimerState } from '../records/records';
import { idleLongerThan, idlePendingSeconds, secondsBetween } from '../time-tracking';

/** The device's one timer row, as the timer table stores it. */
export type TimerRow = TimerState;

export type PauseReason = 'user' | 'idle' | 'focus_end';

// Events come from the timer commands; `timerEventSchema` checks one that arrives as a command argument.
export const timerEventSchema = z.discriminatedUnion('type', [
  z.object({ type: z.literal('start'), taskId: idField }),
  z.object({ type: z.literal('startOther'), taskId: idField }),
  z.object({ type: z.literal('startFocus'), taskId: idField, focusLengthMin: z.number().int().min(1) }),
  z.object({ type: z.literal('pause') }),
  z.object({ type: z.literal('resume') }),
  z.object({ type: z.literal('focusEnd') }),
  z.object({ type: z.literal('keepIdle') }),
  z.object({ type: z.literal('discardIdle') }),
  z.object({ type: z.literal('stop') }),
  z.object({ type: z.literal('quitConfirmed') }),
  z.object({ type: z.literal('launched'), idleAfterMin: z.number().finite() }),
  z.object({ type: z.literal('heartbeat') }),
]);
export type TimerEvent = z.infer<typeof timerEventSchema>;

export type TimerEffect =
  | { readonly kind: 'bank'; readonly taskId: string; readonly seconds: number; readonly startedAt: Instant; readonly endedAt: Instant }
  | { readonly kind: 'timerStarted'; readonly taskId: string }
  | { readonly kind: 'timerResumed'; readonly taskId: string }
  | { readonly kind: 'timerPaused'; readonly taskId: string; readonly reason: PauseReason }
  | { readonly kind: 'timerStopped'; readonly taskId: string; readonly durationSeconds: number }
  | { readonly kind: 'idleTimeKept'; readonly taskId: string; readonly seconds: number }
  | { readonly kind: 'idleTimeDiscarded'; readonly taskId: string; readonly seconds: number }
  | { readonly kind: 'heartbeat'; readonly at: Instant };

export type TimerResult = {
  readonly row: TimerRow | null;
  readonly effects: readonly TimerEffect[];
  readonly ignored: boolean;
};

export type LaunchVerdict = 'none' | 'pausedIdle' | 'resume';

export function lastAliveOf(row: TimerRow): Instant {
  return row.lastAliveAt ?? row.segmentStartedAt ?? row.sessionStartedAt;
}

/** What launch recovery does with the row: a running row silent for the idle threshold pauses as idle. */
export function launchVerdict(row: TimerRow | null, now: Instant, idleAfterMin: number): LaunchVerdict {
  if (row === null || row.state !== 'running') return 'none';
  return idleLongerThan(lastAliveOf(row), now, Math.max(1, idleAfterMin)) ? 'pausedIdle' : 'resume';
}

// An unreadable instant loses the comparison, so a readable one always wins.
function later(a: Instant, b: Instant): Instant {
  const x = tryEpochMs(a);
  const y = tryEpochMs(b);
  if (x === null) return b;
  if (y === null) return a;
  return x >= y ? a : b;
}

function earlier(a: Instant, b: Instant): Instant {
  const x = tryEpochMs(a);
  const y = tryEpochMs(b);
  if (x === null) return b;
  if (y === null) return a;
  return x <= y ? a : b;
}

function plusSeconds(at: Instant, seconds: number, fallback: Instant): Instant {
  const ms = tryEpochMs(at);
  return ms === null ? fallback : new Date(ms + seconds * 1000).toISOString();
}

type Step = { readonly row: TimerRow | null; readonly effects: readonly TimerEffect[] };

const ignore = (row: TimerRow | null): TimerResult => ({ row, effects: [], ignored: true });
const handled = (step: Step): TimerResult => ({ row: step.row, effects: step.effects, ignored: false });

function bankSegment(row: TimerRow, at: Instant): { seconds: number; effects: TimerEffect[] } {
  const seconds = row.state === 'running' ? secondsBetween(row.segmentStartedAt, at) : 0;
  if (seconds <= 0 || row.segmentStartedAt === null) return { seconds: 0, effects: [] };
  return { seconds, effects: [{ kind: 'bank', taskId: row.taskId, seconds, startedAt: row.segmentStartedAt, endedAt: at }] };
}

function newSession(taskId: string, now: Instant, focusLengthMin: number | null): Step {
  const row: TimerRow = {
    taskId,
    state: 'running',
    sessionStartedAt: now,
    segmentStartedAt: now,
    bankedS: 0,
    pausedAt: null,
    pauseReason: null,
    idlePendingS: 0,
    focusStartedAt: focusLengthMin === null ? null : now,
    focusLengthMin,
    focusState: focusLengthMin === null ? null : 'running',
    lastAliveAt: now,
  };
  return { row, effects: [{ kind: 'timerStarted', taskId }] };
}

// Pending idle time is dropped, never part of the session's duration.
function stopEffects(row: TimerRow, now: Instant): TimerEffect[] {
  const banked = bankSegment(row, now);
  const effects: TimerEffect[] = [...banked.effects];
  const idle = idlePendingSeconds(row, now);
  if (idle > 0) effects.push({ kind: 'idleTimeDiscarded', taskId: row.taskId, seconds: idle });
  effects.push({ kind: 'timerStopped', taskId: row.taskId, durationSeconds: row.bankedS + banked.seconds });
  return effects;
}

function replaceSession(row: TimerRow, taskId: string, now: Instant, focusLengthMin: number | null): Step {
  const next = newSession(taskId, now, focusLengthMin);
  return { row: next.row, effects: [...stopEffects(row, now), ...next.effects] };
}

function pauseAt(row: TimerRow, at: Instant, reason: PauseReason, extra: Partial<TimerRow> = {}): Step {
  const banked = bankSegment(row, at);
  const next: TimerRow = {
    ...row,
    state: reason === 'idle' ? 'paused_idle' : 'paused',
    segmentStartedAt: null,
    bankedS: row.bankedS + banked.seconds,
    pausedAt: at,
    pauseReason: reason,
    ...extra,
  };
  return { row: next, effects: [...banked.effects, { kind: 'timerPaused', taskId: row.taskId, reason }] };
}

// Time up to the moment the user went away is banked; the gap up to now waits for a decision.
function pauseForIdle(row: TimerRow, lastInput: Instant, now: Instant): Step {
  const at = earlier(later(lastInput, row.segmentStartedAt ?? now), now);
  return pauseAt(row, at, 'idle', { idlePendingS: secondsBetween(at, now) });
}

function resume(row: TimerRow, now: Instant): Step {
  const focusOver = row.focusState === 'ended';
  const next: TimerRow = {
    ...row,
    state: 'running',
    segmentStartedAt: now,
    pausedAt: null,
    pauseReason: null,
    idlePendingS: 0,
    lastAliveAt: now,
    ...(focusOver ? { focusStartedAt: null, focusLengthMin: null, focusState: null } : {}),
  };
  return { row: next, effects: [{ kind: 'timerResumed', taskId: row.taskId }] };
}

function keepIdle(row: TimerRow, now: Instant): Step {
  const pending = idlePendingSeconds(row, now);
  const start = row.pausedAt ?? now;
  const next: TimerRow = { ...row, state: 'paused', bankedS: row.bankedS + pending, idlePendingS: 0 };
  const effects: TimerEffect[] = [];
  if (pending > 0) {
    effects.push({ kind: 'bank', taskId: row.taskId, seconds: pending, startedAt: start, endedAt: plusSeconds(start, pending, now) });
  }
  effects.push({ kind: 'idleTimeKept', taskId: row.taskId, seconds: pending });
  return { row: next, effects };
}

function discardIdle(row: TimerRow, now: Instant): Step {
  return {
    row: { ...row, state: 'paused', idlePendingS: 0 },
    effects: [{ kind: 'idleTimeDiscarded', taskId: row.taskId, seconds: idlePendingSeconds(row, now) }],
  };
}

function alive(row: TimerRow, now: Instant): Step {
  return { row: { ...row, lastAliveAt: now }, effects: [{ kind: 'heartbeat', at: now }] };
}

/** JSON text of a value for an error message; a value JSON cannot write must not turn the error into another. */
export function jsonText(value: unknown): string {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

/** The next timer row and its effects; a RangeError for an event type it does not know. */
export function timerMachine(row: TimerRow | null, event: TimerEvent, now: Instant): TimerResult {
  switch (event.type) {
    case 'start':
      return row === null ? handled(newSession(event.taskId, now, null)) : ignore(row);
    case 'startOther':
      if (row === null || row.taskId === event.taskId) return ignore(row);
      return handled(replaceSession(row, event.taskId, now, null));
    case 'startFocus':
      if (row === null) return handled(newSession(event.taskId, now, event.focusLengthMin));
      return handled(replaceSession(row, event.taskId, now, event.focusLengthMin));
    case 'pause':
      return row?.state === 'running' ? handled(pauseAt(row, now, 'user')) : ignore(row);
    case 'resume':
      return row?.state === 'paused' ? handled(resume(row, now)) : ignore(row);
    case 'focusEnd':
      if (row?.state !== 'running' || row.focusState !== 'running') return ignore(row);
      return handled(pauseAt(row, now, 'focus_end', { focusState: 'ended' }));
    case 'keepIdle':
      return row?.state === 'paused_idle' ? handled(keepIdle(row, now)) : ignore(row);
    case 'discardIdle':
      return row?.state === 'paused_idle' ? handled(discardIdle(row, now)) : ignore(row);
    case 'stop':
    case 'quitConfirmed':
      return row === null ? ignore(row) : handled({ row: null, effects: stopEffects(row, now) });
    case 'launched': {
      const verdict = launchVerdict(row, now, event.idleAfterMin);
      if (row === null || verdict === 'none') return ignore(row);
      return handled(verdict === 'pausedIdle' ? pauseForIdle(row, lastAliveOf(row), now) : alive(row, now));
    }
    case 'heartbeat':
      return row?.state === 'running' ? handled(alive(row, now)) : ignore(row);
    default:
      throw new RangeError(`unknown timer event ${jsonText(event satisfies never)}`);
  }
}
