import { describe, expect, it } from 'vitest';
import { focusLengthDefault, idleAfterDefault, settingInRange } from './focus-settings';

describe('focus setting ranges', () => {
  it('reads the focus and idle ranges from the constants table', () => {
    expect(focusLengthDefault()).toEqual({ min: 5, max: 120, fallback: 25 });
    expect(idleAfterDefault()).toEqual({ min: 1, max: 60, fallback: 10 });
  });

  // The bounds are inclusive; fractions and nothing-typed are refused.
  it.each([
    ['below the focus range', { min: 5, max: 120 }, 4, null],
    ['the lowest focus length', { min: 5, max: 120 }, 5, 5],
    ['a fraction inside the range', { min: 5, max: 120 }, 4.5, null],
    ['a fraction above the minimum', { min: 5, max: 120 }, 45.5, null],
    ['the highest idle time', { min: 1, max: 60 }, 60, 60],
    ['above the idle range', { min: 1, max: 60 }, 61, null],
    ['nothing typed', { min: 1, max: 60 }, null, null],
    ['not a number', { min: 1, max: 60 }, Number.NaN, null],
  ])('%s', (_label, range, value, expected) => {
    expect(settingInRange(range, value)).toBe(expected);
  });
});
