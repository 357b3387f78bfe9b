// The main window's hold on the timer: launch recovery once at start, then a
// heartbeat every minute while the timer runs, so a crash or sleep gap can be
// told apart from time worked.
import { K } from '../../core/k';
import { idleThresholdMin } from '../../core/time-tracking';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';

export type TimerGuard = { readonly taskId: string; readonly sessionStartedAt: string; readonly segmentStartedAt: string | null };

export type TimerBridgeDeps = {
  readonly clock: { setInterval(fn: () => void, ms: number): unknown; clearInterval(handle: unknown): void };
  readonly mainRole: boolean;
  readonly timer: () => TimerRow | null;
  readonly prefs: () => { readonly idlePause?: unknown; readonly idleAfter?: unknown };
  readonly apply: (event: TimerEvent, guard?: TimerGuard) => Promise<unknown>;
  readonly report: (label: string, error: unknown) => void;
};

export type TimerBridge = { readonly running: boolean; start(): boolean; stop(): void; idle(): Promise<void> };

export const guardOf = (row: TimerRow): TimerGuard =>
  ({ taskId: row.taskId, sessionStartedAt: row.sessionStartedAt, segmentStartedAt: row.segmentStartedAt });

export function createTimerBridge(deps: TimerBridgeDeps): TimerBridge {
  let running = false;
  let generation = 0;
  let interval: unknown = null;
  let tail: Promise<void> = Promise.resolve();

  function queue(label: string, task: () => Promise<unknown>): void {
    const queuedIn = generation;
    tail = tail.then(async () => {
      if (queuedIn !== generation) return;
      try {
        await task();
      } catch (error) {
        deps.report(label, error);
      }
    });
  }

  function heartbeat(): void {
    queue('timer: the heartbeat failed', async () => {
      const row = deps.timer();
      if (row?.state === 'running') await deps.apply({ type: 'heartbeat' }, guardOf(row));
    });
  }

  return {
    get running() {
      return running;
    },
    start() {
      if (!deps.mainRole) return false;
      if (running) return true;
      running = true;
      if (deps.timer() !== null) {
        const idleAfter = deps.prefs().idleAfter;
        const idleAfterMin = idleThresholdMin(typeof idleAfter === 'number' ? idleAfter : null);
        queue('timer: launch recovery failed', () => deps.apply({ type: 'launched', idleAfterMin }));
      }
      interval = deps.clock.setInterval(heartbeat, K.reminderPollSec * 1000);
      return true;
    },
    stop() {
      generation += 1;
      if (interval !== null) deps.clock.clearInterval(interval);
      interval = null;
      running = false;
    },
    idle: () => tail,
  };
}
