// The app lock as a pure machine: a snapshot and an event give the next
// snapshot and what must happen beside it. Pairs not in the table are ignored.
import { clearPinCounters, countPinFailure, isPinWaiting, type PinCounters } from './pin-rules';

export type LockState = 'no-pin' | 'locked' | 'locked-waiting' | 'unlocked';
export type LockSnapshot = PinCounters & { readonly state: LockState };

export type LockEvent =
  | { readonly type: 'setPin' | 'unlock' | 'removePin' | 'forgotPin' | 'lockNow' | 'appExit' }
  | { readonly type: 'wrongPin' | 'waitOver'; readonly now: Date }
  | { readonly type: 'autoLockTimeout' | 'appBlurred'; readonly autoLockMin: number | null };

export type LockEffect =
  | { readonly kind: 'deletePinRecord' }
  | { readonly kind: 'clearAllLocks' }
  | { readonly kind: 'writeThrottle'; readonly failedCount: number; readonly waitUntil: string | null };

export type LockStep = { readonly snapshot: LockSnapshot; readonly effects: readonly LockEffect[]; readonly ignored: boolean };

const LOCK_STATES: readonly LockState[] = ['no-pin', 'locked', 'locked-waiting', 'unlocked'];

const ignore = (snapshot: LockSnapshot): LockStep => ({ snapshot, effects: [], ignored: true });
const step = (snapshot: LockSnapshot, effects: readonly LockEffect[] = []): LockStep => ({ snapshot, effects, ignored: false });
const throttle = (c: PinCounters): LockEffect => ({ kind: 'writeThrottle', failedCount: c.failedCount, waitUntil: c.waitUntil });
const noPin: LockSnapshot = { state: 'no-pin', failedCount: 0, waitUntil: null };

function opened(s: LockSnapshot): LockStep {
  const next: LockSnapshot = { ...clearPinCounters(s), state: 'unlocked' };
  return step(next, [throttle(next)]);
}

function wrong(s: LockSnapshot, now: Date, waitingState: LockState, plainState: LockState): LockStep {
  if (isPinWaiting(s, now)) return ignore(s);
  const counted = countPinFailure(s, now);
  return step({ ...counted, state: counted.waitUntil === null ? plainState : waitingState }, [throttle(counted)]);
}

const removed = (): LockStep => step(noPin, [{ kind: 'deletePinRecord' }]);
const forgotten = (): LockStep => step(noPin, [{ kind: 'deletePinRecord' }, { kind: 'clearAllLocks' }]);
const locked = (s: LockSnapshot): LockStep => step({ ...s, state: 'locked' });

export function lockTransition(s: LockSnapshot, event: LockEvent): LockStep {
  if (!LOCK_STATES.includes(s.state)) throw new RangeError(`unknown lock state ${String(s.state)}`);
  switch (s.state) {
    case 'no-pin':
      return event.type === 'setPin' ? opened(s) : ignore(s);
    case 'locked':
      if (event.type === 'unlock') return opened(s);
      if (event.type === 'wrongPin') return wrong(s, event.now, 'locked-waiting', 'locked');
      if (event.type === 'removePin') return removed();
      return event.type === 'forgotPin' ? forgotten() : ignore(s);
    case 'locked-waiting':
      if (event.type === 'waitOver') return isPinWaiting(s, event.now) ? ignore(s) : locked(s);
      return event.type === 'forgotPin' ? forgotten() : ignore(s);
    case 'unlocked':
      switch (event.type) {
        case 'wrongPin': return wrong(s, event.now, 'unlocked', 'unlocked');
        case 'lockNow': case 'appExit': return locked(s);
        case 'autoLockTimeout': return event.autoLockMin === null ? ignore(s) : locked(s);
        case 'appBlurred': return event.autoLockMin === 0 ? locked(s) : ignore(s);
        case 'removePin': return removed();
        case 'forgotPin': return forgotten();
        default: return ignore(s);
      }
  }
}

/** Every window start with a PIN begins locked (waiting while a stored wait runs). */
export function initialLockSnapshot(hasPin: boolean, counters: PinCounters, now: Date): LockSnapshot {
  if (!hasPin) return noPin;
  return { failedCount: counters.failedCount, waitUntil: counters.waitUntil, state: isPinWaiting(counters, now) ? 'locked-waiting' : 'locked' };
}
