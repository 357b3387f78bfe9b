// The set-PIN fields' check: the lock's own PIN rules, in the dialog's words.
import { checkPinConfirm } from '../../lock/pin-rules';

export type PinProblem = 'rule' | 'mismatch' | null;

export function pinCheck(pin: string, confirm: string): PinProblem {
  const checked = checkPinConfirm(pin, confirm);
  if (checked.ok) return null;
  return checked.error === 'format' ? 'rule' : 'mismatch';
}
