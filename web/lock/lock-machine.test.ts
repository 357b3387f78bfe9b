// The lock machine's table: every listed pair, and the pairs it ignores.
import { describe, expect, it } from 'vitest';
import { initialLockSnapshot, lockTransition, type LockEvent, type LockSnapshot, type LockState } from './lock-machine';

const now = new Date('2026-05-01T12:00:00.000Z');
const later = new Date('2026-05-01T12:10:00.000Z');
const at = (state: LockState, failedCount = 0, waitUntil: string | null = null): LockSnapshot => ({ state, failedCount, waitUntil });
const waitingUntil = '2026-05-01T12:00:30.000Z';

describe('lockTransition', () => {
  it.each<[string, LockSnapshot, LockEvent, LockSnapshot | 'ignored', string[]]>([
    ['set a PIN', at('no-pin'), { type: 'setPin' }, at('unlocked'), ['writeThrottle']],
    ['unlock clears the counters', at('locked', 3), { type: 'unlock' }, at('unlocked'), ['writeThrottle']],
    ['a wrong PIN counts', at('locked', 1), { type: 'wrongPin', now }, at('locked', 2), ['writeThrottle']],
    ['the fifth wrong PIN waits', at('locked', 4), { type: 'wrongPin', now }, at('locked-waiting', 5, waitingUntil), ['writeThrottle']],
    ['a wrong PIN in a wait', at('locked', 5, waitingUntil), { type: 'wrongPin', now }, 'ignored', []],
    ['remove while locked', at('locked', 2), { type: 'removePin' }, at('no-pin'), ['deletePinRecord']],
    ['forgot while locked', at('locked'), { type: 'forgotPin' }, at('no-pin'), ['deletePinRecord', 'clearAllLocks']],
    ['the wait runs on', at('locked-waiting', 5, waitingUntil), { type: 'waitOver', now }, 'ignored', []],
    ['the wait is over', at('locked-waiting', 5, waitingUntil), { type: 'waitOver', now: later }, at('locked', 5, waitingUntil), []],
    ['unlock during a wait', at('locked-waiting', 5, waitingUntil), { type: 'unlock' }, 'ignored', []],
    ['forgot during a wait', at('locked-waiting', 5, waitingUntil), { type: 'forgotPin' }, at('no-pin'), ['deletePinRecord', 'clearAllLocks']],
    ['a wrong PIN while unlocked stays unlocked', at('unlocked', 4), { type: 'wrongPin', now }, at('unlocked', 5, waitingUntil), ['writeThrottle']],
    ['lock by hand keeps counters', at('unlocked', 2), { type: 'lockNow' }, at('locked', 2), []],
    ['program exit locks', at('unlocked'), { type: 'appExit' }, at('locked'), []],
    ['timeout with a setting', at('unlocked'), { type: 'autoLockTimeout', autoLockMin: 15 }, at('locked'), []],
    ['timeout without one', at('unlocked'), { type: 'autoLockTimeout', autoLockMin: null }, 'ignored', []],
    ['blur with "immediately"', at('unlocked'), { type: 'appBlurred', autoLockMin: 0 }, at('locked'), []],
    ['blur with minutes', at('unlocked'), { type: 'appBlurred', autoLockMin: 5 }, 'ignored', []],
    ['remove while unlocked', at('unlocked'), { type: 'removePin' }, at('no-pin'), ['deletePinRecord']],
    ['forgot while unlocked', at('unlocked'), { type: 'forgotPin' }, at('no-pin'), ['deletePinRecord', 'clearAllLocks']],
    ['unlock without a PIN', at('no-pin'), { type: 'unlock' }, 'ignored', []],
    ['lock when locked', at('locked'), { type: 'lockNow' }, 'ignored', []],
    ['set a PIN twice', at('unlocked'), { type: 'setPin' }, 'ignored', []],
  ])('%s', (_name, from, event, next, effects) => {
    const out = lockTransition(from, event);
    expect(out.ignored).toBe(next === 'ignored');
    expect(out.snapshot).toEqual(next === 'ignored' ? from : next);
    expect(out.effects.map((e) => e.kind)).toEqual(effects);
  });

  it('refuses a snapshot of no known state', () => {
    expect(() => lockTransition({ state: 'open' as LockState, failedCount: 0, waitUntil: null }, { type: 'lockNow' }))
      .toThrow(new RangeError('unknown lock state open'));
  });

  it('starts every window with a PIN locked, waiting while a stored wait runs', () => {
    expect(initialLockSnapshot(false, { failedCount: 3, waitUntil: waitingUntil }, now)).toEqual(at('no-pin'));
    expect(initialLockSnapshot(true, { failedCount: 5, waitUntil: waitingUntil }, now)).toEqual(at('locked-waiting', 5, waitingUntil));
    expect(initialLockSnapshot(true, { failedCount: 5, waitUntil: waitingUntil }, later)).toEqual(at('locked', 5, waitingUntil));
  });
});
