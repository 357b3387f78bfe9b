import { describe, expect, it } from 'vitest';
import {
  adjustmentSeconds,
  focusLengthMin,
  focusRemaining,
  idleLongerThan,
  idlePendingSeconds,
  idleThresholdMin,
  resumeDecision,
  secondsBetween,
  timeSpentOn,
  timerSeconds,
  type TimerLike,
} from './time-tracking';

const T0 = '2025-03-10T09:00:00.000Z';
const at = (minutes: number, seconds = 0) => new Date(Date.parse(T0) + (minutes * 60 + seconds) * 1000).toISOString();

function makeTimer(over: Partial<TimerLike> = {}): TimerLike {
  return {
    taskId: 'task_1',
    state: 'running',
    sessionStartedAt: T0,
    segmentStartedAt: T0,
    bankedS: 0,
    pausedAt: null,
    idlePendingS: 0,
    focusStartedAt: null,
    focusLengthMin: null,
    focusState: null,
    lastAliveAt: null,
    ...over,
  };
}

describe('secondsBetween', () => {
  it.each([
    ['whole seconds', T0, at(1, 0.9), 60],
    ['a reversed span', at(1), T0, 0],
    ['no start', null, T0, 0],
    ['an unreadable end', T0, 'later', 0],
    ['epoch numbers', 0, 90_500, 90],
  ])('counts %s', (_label, start, end, seconds) => {
    expect(secondsBetween(start, end)).toBe(seconds);
  });
});

describe('tracked time', () => {
  const entries = [
    { taskId: 'task_1', seconds: 600 },
    { taskId: 'task_1', seconds: -900 },
    { taskId: 'task_1', seconds: 5000, deletedAt: T0 },
    { taskId: 'task_2', seconds: 100 },
  ];

  it('never lets adjustments take the logged time below zero', () => {
    expect(timeSpentOn(entries, null, 'task_1', T0)).toBe(0);
  });

  it('adds the running segment of the timer on that task only', () => {
    const timer = makeTimer({ bankedS: 300, segmentStartedAt: at(0) });
    expect(timeSpentOn(entries, timer, 'task_2', at(2))).toBe(100);
    expect(timeSpentOn([{ taskId: 'task_1', seconds: 60 }], timer, 'task_1', at(2))).toBe(180);
    expect(timerSeconds(timer, at(2))).toBe(420);
  });

  it('counts no segment for a paused timer', () => {
    expect(timerSeconds(makeTimer({ state: 'paused', bankedS: 300 }), at(10))).toBe(300);
  });

  it.each([
    ['down', 3600, 1800, -1800],
    ['up from nothing', 0, 90, 90],
  ])('adjusts %s', (_label, current, desired, seconds) => {
    expect(adjustmentSeconds(current, desired)).toBe(seconds);
  });

  it.each([
    ['a fractional total', 0, 1.5, 'time spent must be whole seconds ≥ 0, got 1.5'],
    ['a negative total', 0, -1, 'time spent must be whole seconds ≥ 0, got -1'],
    ['a fractional current total', 0.5, 10, 'current total must be whole seconds, got 0.5'],
  ])('refuses %s', (_label, current, desired, message) => {
    expect(() => adjustmentSeconds(current, desired)).toThrow(new RangeError(message));
  });
});

describe('focus and idle settings', () => {
  it.each([
    [200, 120],
    [3.4, 5],
    [null, 25],
    [Number.NaN, 25],
    [44.5, 45],
  ])('focusLengthMin(%s) is %s', (value, minutes) => {
    expect(focusLengthMin(value)).toBe(minutes);
  });

  it.each([
    [undefined, 10],
    [0, 1],
    [90, 60],
    [7.6, 8],
  ])('idleThresholdMin(%s) is %s', (value, minutes) => {
    expect(idleThresholdMin(value)).toBe(minutes);
  });

  it.each([
    ['no timer', null, null],
    ['no focus', makeTimer(), null],
    ['an ended focus', makeTimer({ focusState: 'ended', focusLengthMin: 25 }), 0],
    ['a running focus', makeTimer({ focusState: 'running', focusLengthMin: 25, bankedS: 60 }), 25 * 60 - 60 - 120],
    ['an overrun focus', makeTimer({ focusState: 'running', focusLengthMin: 1 }), 0],
  ])('focusRemaining with %s', (_label, timer, seconds) => {
    expect(focusRemaining(timer, at(2))).toBe(seconds);
  });
});

describe('idle detection', () => {
  it.each([
    ['exactly the threshold', at(0), at(10), 10, true],
    ['just under', at(0), at(9, 59), 10, false],
    ['a threshold of zero', at(0), at(100), 0, false],
    ['no heartbeat', null, at(100), 10, false],
  ])('idleLongerThan at %s', (_label, last, now, minutes, idle) => {
    expect(idleLongerThan(last, now, minutes)).toBe(idle);
  });

  it('keeps the larger of the stored and the elapsed idle time', () => {
    const timer = makeTimer({ state: 'paused_idle', pausedAt: at(0), idlePendingS: 900 });
    expect(idlePendingSeconds(timer, at(5))).toBe(900);
    expect(idlePendingSeconds(timer, at(20))).toBe(1200);
    expect(idlePendingSeconds(makeTimer({ idlePendingS: 900 }), at(20))).toBe(0);
  });

  it.each([
    ['a stale heartbeat', makeTimer({ lastAliveAt: at(0) }), at(11), 10, 'pausedIdle'],
    ['a fresh heartbeat', makeTimer({ lastAliveAt: at(5) }), at(11), 10, 'resume'],
    ['no heartbeat, old segment', makeTimer({ segmentStartedAt: at(0) }), at(11), 10, 'pausedIdle'],
    ['a paused timer', makeTimer({ state: 'paused', lastAliveAt: at(0) }), at(60), 10, 'none'],
    ['a threshold below one minute', makeTimer({ lastAliveAt: at(0) }), at(0, 90), 0, 'pausedIdle'],
  ])('resumeDecision with %s', (_label, timer, now, minutes, decision) => {
    expect(resumeDecision(timer, now, minutes)).toBe(decision);
  });
});
