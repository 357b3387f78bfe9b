// The main window's timer bridge on a fake clock: launch recovery once per start, guarded heartbeats.
import { describe, expect, it, vi } from 'vitest';
import type { TimerEvent, TimerRow } from '../../core/timer/timer-machine';
import { createTimerBridge } from './timer-bridge';

const running: TimerRow = {
  taskId: 'a', state: 'running', sessionStartedAt: '2026-03-15T10:00:00.000Z', segmentStartedAt: '2026-03-15T10:00:00.000Z', bankedS: 0,
  pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
};

function setup(over: { mainRole?: boolean; row?: TimerRow | null; idleAfter?: unknown; apply?: () => Promise<unknown> } = {}) {
  vi.useFakeTimers();
  let row = over.row === undefined ? running : over.row;
  const applied: { event: TimerEvent; guard: unknown }[] = [];
  const report = vi.fn();
  const bridge = createTimerBridge({
    clock: { setInterval: (fn, ms) => setInterval(fn, ms), clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>) },
    mainRole: over.mainRole ?? true,
    timer: () => row,
    prefs: () => ({ idlePause: true, idleAfter: over.idleAfter }),
    apply: (event, guard) => { applied.push({ event, guard }); return over.apply?.() ?? Promise.resolve(null); },
    report,
  });
  return { bridge, applied, report, setRow: (next: TimerRow | null) => { row = next; } };
}

describe('createTimerBridge', () => {
  it('only the main window runs it; started twice it recovers once, restarted it recovers again', async () => {
    expect(setup({ mainRole: false }).bridge.start()).toBe(false);
    const { bridge, applied } = setup({ idleAfter: 99 });
    expect([bridge.start(), bridge.start(), bridge.running]).toEqual([true, true, true]);
    await bridge.idle();
    expect(applied).toEqual([{ event: { type: 'launched', idleAfterMin: 60 }, guard: undefined }]);
    bridge.stop();
    expect(bridge.running).toBe(false);
    bridge.start();
    await bridge.idle();
    expect(applied.map((a) => a.event.type)).toEqual(['launched', 'launched']);
    bridge.stop();
    vi.useRealTimers();
  });

  it('beats every minute with the running row as guard, and not while paused', async () => {
    const { bridge, applied, setRow } = setup({ row: null });
    bridge.start();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(applied).toEqual([]);
    setRow(running);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(applied).toEqual([{ event: { type: 'heartbeat' }, guard: { taskId: 'a', sessionStartedAt: running.sessionStartedAt, segmentStartedAt: running.segmentStartedAt } }]);
    setRow({ ...running, state: 'paused', segmentStartedAt: null });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(applied).toHaveLength(1);
    bridge.stop();
    await vi.advanceTimersByTimeAsync(120_000);
    expect(applied).toHaveLength(1);
    vi.useRealTimers();
  });

  it('a failed task is reported by its label and the queue goes on; a stop drops what is queued', async () => {
    const { bridge, report, applied } = setup({ apply: () => Promise.reject(new Error('disk')) });
    bridge.start();
    await bridge.idle();
    expect(report).toHaveBeenCalledWith('timer: launch recovery failed', expect.any(Error));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(report).toHaveBeenLastCalledWith('timer: the heartbeat failed', expect.any(Error));
    const before = applied.length;
    bridge.stop();
    await bridge.idle();
    expect(applied).toHaveLength(before);
    vi.useRealTimers();
  });
});
