// The retry countdown on fake timers.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { K } from '../../core/k';
import { createRetryCountdown, retryDelaySec } from './retry-countdown';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

const clock = { setTimeout: (cb: () => void, ms: number) => setTimeout(cb, ms), clearTimeout: (id?: ReturnType<typeof setTimeout>) => clearTimeout(id) };

describe('retryDelaySec', () => {
  it('grows from the first wait, doubling per attempt, up to the maximum', () => {
    const waits = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10].map((n) => retryDelaySec(n));
    expect(waits[0]).toBe(K.retryFirstSec);
    expect(waits[1]).toBe(Math.min(K.retryMaxSec, K.retryFirstSec * 2));
    expect(waits.at(-1)).toBe(K.retryMaxSec);
    expect(waits.every((w, i) => i === 0 || w >= (waits[i - 1] ?? 0))).toBe(true);
  });
});

describe('createRetryCountdown', () => {
  it('ticks each second, probes at one second left, and waits longer after a failure', async () => {
    const probe = vi.fn(async () => false);
    const countdown = createRetryCountdown({ clock, probe });
    const first = retryDelaySec(0);
    expect(countdown.get()).toEqual({ secondsLeft: first, attempt: 0, phase: 'waiting', announce: '' });
    await vi.advanceTimersByTimeAsync(1000);
    expect(countdown.get().secondsLeft).toBe(first - 1);
    await vi.advanceTimersByTimeAsync((first - 1) * 1000);
    expect(probe).toHaveBeenCalledTimes(1);
    expect(countdown.get()).toEqual({ secondsLeft: retryDelaySec(1), attempt: 1, phase: 'waiting', announce: 'unreachable.stillFailing' });
    countdown.dispose();
  });

  it('tries at once on request, ignores a second try while trying, and stops for good on success', async () => {
    let answer: (ok: boolean) => void = () => {};
    const probe = vi.fn(() => new Promise<boolean>((resolve) => (answer = resolve)));
    const countdown = createRetryCountdown({ clock, probe, firstAttempt: 2 });
    expect(countdown.get().secondsLeft).toBe(retryDelaySec(2));
    void countdown.tryNow();
    void countdown.tryNow();
    expect(countdown.get()).toMatchObject({ phase: 'trying', announce: 'unreachable.retrying' });
    answer(true);
    await vi.advanceTimersByTimeAsync(K.retryMaxSec * 3000);
    expect(probe).toHaveBeenCalledTimes(1);
    countdown.dispose();
  });

  it('counts a probe that throws as a failure; dispose stops everything', async () => {
    const probe = vi.fn(async () => Promise.reject(new Error('down')));
    const countdown = createRetryCountdown({ clock, probe });
    await countdown.tryNow();
    expect(countdown.get()).toMatchObject({ attempt: 1, phase: 'waiting', announce: 'unreachable.stillFailing' });
    countdown.dispose();
    await vi.advanceTimersByTimeAsync(K.retryMaxSec * 3000);
    expect(probe).toHaveBeenCalledTimes(1);
  });
});
