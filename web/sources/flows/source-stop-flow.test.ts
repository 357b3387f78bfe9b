import { describe, expect, it } from 'vitest';
import { createSourceStopFlow, type StopFlowDeps } from './source-stop-flow';

function flowWith(over: Partial<StopFlowDeps> = {}) {
  const calls: string[] = [];
  const flow = createSourceStopFlow({
    pendingCount: async () => 2,
    journalCount: async () => 1,
    syncNow: async () => (calls.push('sync'), true),
    unbind: async () => void calls.push('unbind'),
    ...over,
  });
  return { flow, calls };
}

describe('createSourceStopFlow', () => {
  // Each row: what happens before stop, and whether stop then runs the action.
  it.each<[string, Partial<StopFlowDeps>, (flow: ReturnType<typeof flowWith>['flow']) => Promise<unknown>, boolean]>([
    ['no check at all', {}, async () => undefined, false],
    ['a successful check', {}, (f) => f.check(), true],
    ['a check whose count is not a whole number', { pendingCount: async () => 1.5 }, (f) => f.check().catch(() => null), false],
    ['a check whose count is negative', { journalCount: async () => -1 }, (f) => f.check().catch(() => null), false],
    ['a check whose count raised', { pendingCount: () => Promise.reject(new Error('closed')) }, (f) => f.check().catch(() => null), false],
    ['a check, then a sync that failed', { syncNow: async () => false }, async (f) => {
      await f.check();
      await f.syncFirst().catch(() => null);
    }, false],
    ['a check, then a sync that raised', { syncNow: () => Promise.reject(new Error('offline')) }, async (f) => {
      await f.check();
      await f.syncFirst().catch(() => null);
    }, false],
    ['a sync first that succeeded', {}, (f) => f.syncFirst(), true],
  ])('after %s', async (_label, over, before, runs) => {
    const { flow, calls } = flowWith(over);
    await before(flow);
    expect(await flow.stop()).toBe(runs);
    expect(calls.includes('unbind')).toBe(runs);
  });

  it('sums both counts and names what failed', async () => {
    expect(await flowWith().flow.check()).toEqual({ pending: 3 });
    await expect(flowWith({ pendingCount: async () => Number.NaN }).flow.check()).rejects.toThrow('count unavailable');
    await expect(flowWith({ syncNow: async () => false }).flow.syncFirst()).rejects.toThrow('sync failed');
  });

  it('uses one check for one stop, and answers false when the action raised', async () => {
    const { flow, calls } = flowWith();
    await flow.check();
    expect(await flow.stop()).toBe(true);
    expect(await flow.stop()).toBe(false);
    expect(calls).toEqual(['unbind']);
    const failing = flowWith({ unbind: () => Promise.reject(new Error('busy')) }).flow;
    await failing.check();
    expect(await failing.stop()).toBe(false);
  });
});
