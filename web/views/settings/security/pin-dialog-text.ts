// The PIN dialog's error texts by outcome and mode.
import type { PinViewOutcome } from '../../../lock/pin-actions';

export type PinMode = 'set' | 'change' | 'remove' | 'removeLock';
export type Text = { readonly key: string; readonly params?: Readonly<Record<string, string | number>> };

/** Under the current-PIN field (and the new-PIN field when setting). */
export function currentPinError(outcome: PinViewOutcome | null, mode: PinMode, waitText: string | null): Text | null {
  if (waitText !== null) return { key: 'lock.tooMany', params: { time: waitText } };
  if (outcome === null) return null;
  if (outcome.outcome === 'wrong') {
    const n = outcome.triesLeftBeforeWait;
    return n >= 1 && n <= 3 ? { key: 'lock.wrongPin', params: { n } } : { key: 'pin.err.incorrect' };
  }
  if (['failed', 'not-saved', 'unavailable', 'no-pin'].includes(outcome.outcome)) return { key: 'admin.err.generic' };
  if (outcome.outcome === 'format' && (mode === 'remove' || mode === 'removeLock')) return { key: 'lock.pinRule' };
  return null;
}

/** Which field takes the focus after an outcome. */
export function focusAfter(outcome: PinViewOutcome, mode: PinMode): 'confirm' | 'next' | 'current' {
  if (outcome.outcome === 'mismatch') return 'confirm';
  if (outcome.outcome === 'format' && (mode === 'set' || mode === 'change')) return 'next';
  return 'current';
}
