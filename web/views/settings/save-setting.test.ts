// The saving rule: which toast a write's outcome gives, and what its retry runs.
import { describe, expect, it, vi } from 'vitest';
import type { PreferenceWriteResult } from '../../store/preference-store';
import { saveWithRetry } from './save-setting';

function fakeApp() {
  const errors: { key: string; retry?: () => void }[] = [];
  const persist = vi.fn((keys: readonly string[]) => ({ ok: true as const, keys, persisted: true }));
  const app = { feedback: { error: (e: { key: string; retry?: () => void }) => void errors.push(e) }, settings: { persist } };
  return { app: app as unknown as Parameters<typeof saveWithRetry>[0], errors, persist };
}

const refused: PreferenceWriteResult = { ok: false, key: 'theme', reason: 'invalid' };
const unpersisted: PreferenceWriteResult = { ok: true, keys: ['theme'], persisted: false };
const saved: PreferenceWriteResult = { ok: true, keys: ['theme'], persisted: true };

describe('saveWithRetry', () => {
  it('says nothing when the write is saved', () => {
    const { app, errors } = fakeApp();
    saveWithRetry(app, () => saved);
    expect(errors).toEqual([]);
  });

  // Each failure names its toast and retries a different thing.
  it.each([
    ['a refused write retries the same write', refused, 'save.failed', 2, 0],
    ['an unpersisted write retries only the persisting', unpersisted, 'save.failed', 1, 1],
  ])('%s', (_label, result, key, writes, persists) => {
    const { app, errors, persist } = fakeApp();
    const write = vi.fn(() => result);
    saveWithRetry(app, write);
    expect(errors[0]?.key).toBe(key);
    errors[0]?.retry?.();
    expect([write.mock.calls.length, persist.mock.calls.length]).toEqual([writes, persists]);
    if (persists) expect(persist).toHaveBeenCalledWith(['theme']);
  });

  it('reports a thrown write as the generic error, whose retry writes again', () => {
    const { app, errors } = fakeApp();
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {});
    let calls = 0;
    saveWithRetry(app, () => {
      calls += 1;
      if (calls === 1) throw new Error('boom');
      return saved;
    });
    expect(errors.map((e) => e.key)).toEqual(['admin.err.generic']);
    errors[0]?.retry?.();
    expect([calls, errors.length]).toEqual([2, 1]);
    spy.mockRestore();
  });
});
