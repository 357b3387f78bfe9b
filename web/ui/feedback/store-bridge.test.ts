import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFeedbackStore } from '../../commands/feedback-store';
import type { ToastInput } from '../../commands/feedback-types';
import { K } from '../../core/k';
import { createFeedbackHost } from './create-feedback-host';
import { attachFeedbackStore } from './store-bridge';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const run = () => {};

// A secondary window has no rule of its own: the store's length is what shows.
describe('a store toast in a window without its own length rule', () => {
  it.each<[string, ToastInput, number | null]>([
    ['a plain toast', { key: 'k' }, K.toastMs],
    ['an open action', { key: 'k', action: { labelKey: 'common.open', run } }, K.toastMs],
    ['an undo', { key: 'k', action: { labelKey: 'common.undo', run } }, K.toastUndoMs],
    ['a warning', { key: 'k', tone: 'warning' }, K.toastWarnMs],
    ['one kept until closed', { key: 'k', durationMs: null }, null],
  ])('gives %s the same length in the store and on screen', (_label, input, expected) => {
    const store = createFeedbackStore({ log: () => undefined });
    const host = createFeedbackHost();
    host.model.connect(() => Date.now());
    attachFeedbackStore(store, host);
    store.toast(input);
    expect([store.store.getState().toasts[0]?.durationMs, host.model.getState().toasts[0]?.durationMs]).toEqual([expected, expected]);
    vi.advanceTimersByTime((expected ?? 10 * K.toastUndoMs) - 1);
    expect(host.model.getState().toasts).toHaveLength(1);
    if (expected === null) return;
    vi.advanceTimersByTime(1);
    expect([store.store.getState().toasts, host.model.getState().toasts]).toEqual([[], []]);
  });
});
