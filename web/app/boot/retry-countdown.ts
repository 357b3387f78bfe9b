// The countdown of a boot screen that waits for a connection: waits that grow
// from retryFirstSec and double per attempt up to retryMaxSec, a tick a
// second, and a probe at the end of each wait (or at once on "try now").
import { K } from '../../core/k';

type TimerId = ReturnType<typeof setTimeout>;
export type CountdownClock = {
  setTimeout(callback: () => void, ms: number): TimerId;
  clearTimeout(id: TimerId | undefined): void;
};

export type CountdownView = {
  readonly secondsLeft: number;
  readonly attempt: number;
  readonly phase: 'waiting' | 'trying';
  readonly announce: '' | 'unreachable.retrying' | 'unreachable.stillFailing';
};

/** The wait before attempt n, in seconds. */
export const retryDelaySec = (attempt: number, first = K.retryFirstSec, max = K.retryMaxSec): number =>
  Math.min(max, first * 2 ** Math.max(0, attempt));

export function createRetryCountdown(options: {
  readonly clock: CountdownClock;
  /** Answers true when the connection is back. */
  readonly probe: () => Promise<boolean>;
  readonly firstAttempt?: number;
}) {
  const { clock, probe } = options;
  const listeners = new Set<() => void>();
  let attempt = Math.max(0, options.firstAttempt ?? 0);
  let view: CountdownView = { secondsLeft: retryDelaySec(attempt), attempt, phase: 'waiting', announce: '' };
  let timer: TimerId | undefined;
  let stopped = false;

  const set = (next: CountdownView) => {
    view = next;
    for (const listener of [...listeners]) listener();
  };
  const tick = () => {
    if (stopped) return;
    if (view.secondsLeft <= 1) return void tryNow();
    set({ ...view, secondsLeft: view.secondsLeft - 1 });
    timer = clock.setTimeout(tick, 1000);
  };
  const wait = (announce: CountdownView['announce']) => {
    set({ secondsLeft: retryDelaySec(attempt), attempt, phase: 'waiting', announce });
    timer = clock.setTimeout(tick, 1000);
  };

  async function tryNow(): Promise<void> {
    if (stopped || view.phase === 'trying') return;
    clock.clearTimeout(timer);
    set({ ...view, phase: 'trying', announce: 'unreachable.retrying' });
    const ok = await probe().catch(() => false);
    if (stopped) return;
    if (ok) {
      stopped = true;
      return;
    }
    attempt += 1;
    wait('unreachable.stillFailing');
  }

  timer = clock.setTimeout(tick, 1000);
  return {
    get: (): CountdownView => view,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    tryNow,
    dispose(): void {
      stopped = true;
      clock.clearTimeout(timer);
      listeners.clear();
    },
  };
}

export type RetryCountdown = ReturnType<typeof createRetryCountdown>;
