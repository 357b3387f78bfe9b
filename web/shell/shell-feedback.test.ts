import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createReminderToasts } from '../app/reminders/reminder-toasts';
import { createFeedbackStore } from '../commands/feedback-store';
import { K } from '../core/k';
import { createFeedbackHost } from '../ui/feedback/create-feedback-host';
import { toastDurationOf } from '../ui/feedback/feedback-model';
import type { ToastInput } from '../ui/feedback/feedback-types';
import { attachFeedbackStore } from '../ui/feedback/store-bridge';
import { desktopFeedbackOptions, desktopToastDuration } from './shell-feedback';

const run = () => {};

describe('the desktop shell toast lengths', () => {
  // Only a toast that carries the undo length without being an undo gets shortened.
  it.each<[string, ToastInput, number | null]>([
    ['a retry toast with the undo length', { key: 'a', tone: 'success', durationMs: K.toastUndoMs, action: { labelKey: 'common.retry', run } }, K.toastMs],
    ['an undo by label', { key: 'a', durationMs: K.toastUndoMs, action: { labelKey: 'common.undo', run } }, K.toastUndoMs],
    ['an undo by kind', { key: 'a', durationMs: K.toastUndoMs, action: { labelKey: 'x', kind: 'undo', run } }, K.toastUndoMs],
    ['a warning', { key: 'a', tone: 'warning', durationMs: K.toastUndoMs }, K.toastUndoMs],
    ['an error', { key: 'a', tone: 'error', durationMs: K.toastUndoMs }, null],
    ['another length', { key: 'a', durationMs: 1200 }, 1200],
  ])('gives %s its length', (_label, input, expected) => {
    expect(toastDurationOf(input, desktopToastDuration)).toBe(expected);
  });
});

describe('a reminder toast in the desktop shell', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  // It used to go after the plain length while its reminder stayed marked as fired.
  it('stays until its action runs', () => {
    const store = createFeedbackStore();
    const host = createFeedbackHost(desktopFeedbackOptions);
    host.model.connect(() => Date.now());
    attachFeedbackStore(store, host);
    const markDone = vi.fn();
    const toasts = createReminderToasts({ feedback: store, markDone, open: vi.fn(), snooze: vi.fn() });
    toasts.show({
      taskId: 't1', kind: 'first', notificationId: 1, signature: 's', fireAt: '2026-03-02T09:00:00Z',
      dueDate: '2026-03-02', dueTime: '09:00', overdue: false, locked: false, title: 'Call the bank',
    });
    vi.advanceTimersByTime(10 * K.toastUndoMs);
    expect(host.model.getState().toasts.map((t) => t.key)).toEqual(['toast.dueNow']);
    toasts.current('t1')?.run('markDone');
    expect(markDone).toHaveBeenCalledWith('t1');
    expect(host.model.getState().toasts).toEqual([]);
  });
});
