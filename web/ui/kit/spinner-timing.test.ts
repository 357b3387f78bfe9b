import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSpinnerTiming } from './spinner-timing';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

const clock = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id?: ReturnType<typeof setTimeout>) => clearTimeout(id) };

/** The times (ms after the start) at which the indicator turned on or off. */
function run(busyFor: number, until = 2000) {
  const timing = createSpinnerTiming({ clock, delayMs: 300, minMs: 500 });
  const changes: Array<[number, boolean]> = [];
  const start = Date.now();
  timing.subscribe(() => changes.push([Date.now() - start, timing.visible()]));
  timing.setOpening(true);
  for (let t = 0; t < until; t += 10) {
    if (t === busyFor) timing.setOpening(false);
    vi.advanceTimersByTime(10);
  }
  return changes;
}

describe('createSpinnerTiming', () => {
  it.each([
    ['work of 200 ms never shows it', 200, []],
    ['work of 350 ms shows it from 300 to 800 ms', 350, [[300, true], [800, false]]],
    ['work of 1000 ms shows it until the work ends', 1000, [[300, true], [1000, false]]],
  ])('%s', (_name, busyFor, expected) => {
    expect(run(busyFor)).toEqual(expected);
  });

  it('asking twice starts one delay, and dispose stops the timers and the listeners', () => {
    const set = vi.fn(clock.setTimeout);
    const timing = createSpinnerTiming({ clock: { ...clock, setTimeout: set }, delayMs: 300, minMs: 500 });
    const listener = vi.fn();
    timing.subscribe(listener);
    timing.setOpening(true);
    timing.setOpening(true);
    expect(set).toHaveBeenCalledTimes(1);
    timing.dispose();
    vi.advanceTimersByTime(1000);
    timing.setOpening(false);
    timing.setOpening(true);
    expect(listener).not.toHaveBeenCalled();
    expect(timing.visible()).toBe(false);
  });
});
