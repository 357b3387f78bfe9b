// The ranges the focus settings accept, read from the constants table, and
// the check of a typed value against one of them.
import { K_META, type KKey } from '../k';

export type SettingRange = { readonly min: number; readonly max: number; readonly fallback: number };

function rangeOf(key: KKey): SettingRange {
  const row = K_META[key];
  if (!row.range || typeof row.value !== 'number') throw new Error(`focus: K.${key} has no numeric range (PD-1515)`);
  return Object.freeze({ min: row.range.min, max: row.range.max, fallback: row.value });
}

export const focusLengthDefault = (): SettingRange => rangeOf('focusDefaultMin');
export const idleAfterDefault = (): SettingRange => rangeOf('idleDefaultMin');

/** The value when it is a whole number inside the range, else null. */
export function settingInRange(range: Pick<SettingRange, 'min' | 'max'>, value: number | null): number | null {
  if (value === null || !Number.isInteger(value)) return null;
  return value >= range.min && value <= range.max ? value : null;
}
