import { expect, it } from 'vitest';
import { leaveFallbackMs } from './leave-animation';

// The fallback guards a missed animationend; no animation must unmount at once.
it.each([
  ['seconds, first of a list', '0.15s, 1s', 300],
  ['milliseconds', '200ms', 400],
  ['no animation', '0s', 0],
  ['nothing computed', '', 0],
])('waits twice the first duration: %s', (_label, duration, expected) => {
  expect(leaveFallbackMs(duration)).toBe(expected);
});
