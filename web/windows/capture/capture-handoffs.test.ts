// The planner hand-off between the capture window and the main window, over
// two real buses joined by one channel.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBus, type BusChannel } from '../../app/bridge/bus';
import { relayCaptureRequests } from '../../app/windows/capture-relay';
import { createPlanHandoff, HANDOFF_WAIT_MS, PLAN_GOAL_MAX } from './plan-handoff';

function linkedBuses() {
  const listeners = new Map<string, Set<(event: { data: unknown }) => void>>();
  const channel = (name: string): BusChannel => ({
    postMessage: (data) => {
      for (const [other, set] of listeners) if (other !== name) for (const l of set) l({ data });
    },
    addEventListener: (_t, l) => void listeners.set(name, (listeners.get(name) ?? new Set()).add(l)),
    removeEventListener: (_t, l) => void listeners.get(name)?.delete(l),
    close: () => void listeners.delete(name),
  });
  return { capture: createBus({ origin: 'capture', channel: channel('capture') }), main: createBus({ origin: 'main', channel: channel('main') }) };
}

afterEach(() => vi.useRealTimers());

describe('planner hand-off', () => {
  function setUp(provider: string, showMain = () => Promise.resolve()) {
    vi.useFakeTimers();
    const buses = linkedBuses();
    const overlays: unknown[] = [];
    relayCaptureRequests({ bus: buses.main, openOverlay: (o) => overlays.push(o), showMain, aiProvider: () => provider, log: () => {} });
    const accepted = vi.fn();
    const failed = vi.fn();
    const handoff = createPlanHandoff({ bus: buses.capture, timers: globalThis, now: () => 42, accepted, failed });
    return { handoff, accepted, failed, overlays, buses };
  }

  it('hands the goal over, cut to the limit, and hides once main accepts', async () => {
    const { handoff, accepted, failed, overlays } = setUp('demo');
    handoff.start('x'.repeat(PLAN_GOAL_MAX + 5));
    handoff.start('ignored while pending');
    await vi.advanceTimersByTimeAsync(0);
    expect(overlays).toEqual([{ type: 'aiPlan', goal: 'x'.repeat(PLAN_GOAL_MAX) }]);
    expect(accepted).toHaveBeenCalledOnce();
    expect(failed).not.toHaveBeenCalled();
    expect(handoff.pending()).toBe(false);
  });

  it('reports a refusal when the assistant is off, and the window stays', async () => {
    const { handoff, accepted, failed, overlays } = setUp('off');
    handoff.start('plan my week');
    await vi.advanceTimersByTimeAsync(0);
    expect(overlays).toEqual([]);
    expect(accepted).not.toHaveBeenCalled();
    expect(String(failed.mock.calls[0]?.[0])).toContain('refused');
  });

  it('gives up after the wait when no main window answers, and a late answer is not heard', async () => {
    vi.useFakeTimers();
    const buses = linkedBuses();
    const accepted = vi.fn();
    const failed = vi.fn();
    const handoff = createPlanHandoff({ bus: buses.capture, timers: globalThis, now: () => 7, accepted, failed });
    handoff.start('plan');
    await vi.advanceTimersByTimeAsync(HANDOFF_WAIT_MS);
    expect(String(failed.mock.calls[0]?.[0])).toContain('did not answer');
    buses.main.emit('capture:planWithAi-ack', { request: 'plan-7-1', ok: true });
    expect(accepted).not.toHaveBeenCalled();
    handoff.start('again');
    expect(handoff.pending()).toBe(true);
    handoff.dispose();
  });

  it('opens New list in main only for the capture window', async () => {
    const { buses, overlays } = setUp('demo');
    buses.capture.emit('capture:newList', {});
    await vi.advanceTimersByTimeAsync(0);
    expect(overlays).toEqual([{ type: 'newList' }]);
  });
});
