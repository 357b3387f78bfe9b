// The set-PIN fields' check: digits only, within the allowed lengths, twice the same.
import { K } from '../../core/k';

export type PinProblem = 'rule' | 'mismatch' | null;

export function pinCheck(pin: string, confirm: string, limits = { min: K.pinMin, max: K.pinMax }): PinProblem {
  if (!/^[0-9]+$/.test(pin) || pin.length < limits.min || pin.length > limits.max) return 'rule';
  return pin === confirm ? null : 'mismatch';
}
