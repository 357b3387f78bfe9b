import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { TimerRow } from '../../core/timer/timer-machine';
import { focusProgressOf, timerCardModel, timerDisplayState } from './timer-display';

const NOW = '2026-03-15T12:00:00.000Z';
const ago = (s: number) => new Date(Date.parse(NOW) - s * 1000).toISOString();

function row(over: Partial<TimerRow> = {}): TimerRow {
  return {
    taskId: 'a', state: 'running', sessionStartedAt: ago(600), segmentStartedAt: ago(600), bankedS: 0, pausedAt: null,
    pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: ago(30), ...over,
  };
}
const focusRow = (over: Partial<TimerRow> = {}) => row({ focusStartedAt: ago(600), focusLengthMin: 25, focusState: 'running', ...over });
const paused = (over: Partial<TimerRow>) => row({ state: 'paused', segmentStartedAt: null, bankedS: 600, ...over });

describe('timerDisplayState', () => {
  it.each([
    ['no timer', null, 0, null, 'idle'],
    ['a focus session counting', focusRow(), 600, null, 'focus'],
    ['over its estimate', row(), 700, 600, 'over'],
    ['at its estimate', row(), 600, 600, 'running'],
    ['idle-paused', row({ state: 'paused_idle', segmentStartedAt: null, pausedAt: ago(300), pauseReason: 'idle' }), 0, null, 'idle-paused'],
    ['focus ended 59 s ago', paused({ pausedAt: ago(59), pauseReason: 'focus_end', focusState: 'ended', focusLengthMin: 25, focusStartedAt: ago(1500) }), 0, null, 'ended'],
    ['focus ended 60 s ago', paused({ pausedAt: ago(60), pauseReason: 'focus_end', focusState: 'ended', focusLengthMin: 25, focusStartedAt: ago(1500) }), 0, null, 'paused'],
    ['a user pause', paused({ pausedAt: ago(5), pauseReason: 'user' }), 0, null, 'paused'],
  ] as const)('%s: %s', (_name, timer, spent, estimate, state) => {
    expect(timerDisplayState(timer, spent, estimate, NOW)).toBe(state);
  });
});

describe('focusProgressOf', () => {
  it.each([
    ['ten of 25 minutes run', focusRow(), undefined, 0.4, 900],
    ['no focus: the preference, nothing left', row(), 50, 1, 0],
    ['ended', paused({ focusState: 'ended', focusLengthMin: 25, focusStartedAt: ago(1500) }), undefined, 1, 0],
    ['no timer', null, undefined, 1, 0],
  ] as const)('%s', (_name, timer, pref, progress, remainingS) => {
    const out = focusProgressOf(timer, NOW, pref);
    expect(out.remainingS).toBe(remainingS);
    expect(out.progress).toBeCloseTo(progress);
  });
});

describe('timerCardModel', () => {
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'L', title: 'L' }), makeList({ id: 'S', title: 'Safe' })],
    tasks: [makeTask({ id: 'a', title: 'Alpha', listId: 'L', estimateSeconds: 900 }), makeTask({ id: 's', title: 'Secret', listId: 'S' })],
    locks: [lock('list', 'S')],
  }), { hasPin: true, unlocked: false });
  const card = (timer: TimerRow | null, entries = [] as { taskId: string; seconds: number }[]) =>
    timerCardModel({ model, now: NOW, device: { timer, entries } });

  it('no row is the idle card', () => {
    expect(card(null)).toEqual({ state: 'idle', taskId: null, title: '', locked: false, clockS: 0, focusProgress: 0, focusRemainingS: 0, idleMin: 0 });
  });

  it('a visible task: its title, the session clock and time against the estimate', () => {
    expect(card(row({ bankedS: 60 }))).toMatchObject({ state: 'running', title: 'Alpha', locked: false, clockS: 660 });
    expect(card(row(), [{ taskId: 'a', seconds: 400 }])).toMatchObject({ state: 'over' });
    expect(card(focusRow())).toMatchObject({ state: 'focus', focusRemainingS: 900 });
  });

  it.each([
    ['a task in a locked list', 's', true],
    ['a task no longer there', 'gone', false],
  ])('%s has no title', (_name, taskId, locked) => {
    expect(card(row({ taskId }))).toMatchObject({ taskId, title: '', locked, state: 'running' });
  });

  it('idle minutes grow while the user has not decided, at least one', () => {
    const idle = (pausedAt: string, idlePendingS: number) => row({ state: 'paused_idle', segmentStartedAt: null, pausedAt, pauseReason: 'idle', idlePendingS });
    expect(card(idle(ago(420), 120)).idleMin).toBe(7);
    expect(card(idle(ago(5), 0)).idleMin).toBe(1);
  });
});
