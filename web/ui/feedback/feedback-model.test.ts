import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { K } from '../../core/k';
import { createFeedbackModel, toastDurationOf } from './feedback-model';
import type { ToastInput } from './feedback-types';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const connected = (options = {}) => {
  const model = createFeedbackModel(options);
  model.connect(() => Date.now());
  return model;
};
const keys = (model: ReturnType<typeof createFeedbackModel>) => model.getState().toasts.map((t) => t.key);
const undo = { labelKey: 'common.undo', run: () => {} };

describe('toast durations', () => {
  // Errors never time out; an undo action is known by its kind or its label.
  it.each<[string, ToastInput, number | null]>([
    ['an error, even with a duration', { key: 'e', tone: 'error', durationMs: 3000 }, null],
    ['a plain toast', { key: 'a' }, K.toastMs],
    ['a warning', { key: 'a', tone: 'warning' }, K.toastWarnMs],
    ['an undo by label', { key: 'a', action: undo }, K.toastUndoMs],
    ['an undo by kind', { key: 'a', action: { labelKey: 'x', kind: 'undo', run: () => {} } }, K.toastUndoMs],
    ['a retry', { key: 'a', action: { labelKey: 'common.retry', run: () => {} } }, K.toastMs],
    ['a given duration', { key: 'a', durationMs: 1234 }, 1234],
    ['a toast that waits to be closed', { key: 'a', durationMs: null }, null],
  ])('gives %s its duration', (_label, input, expected) => {
    expect(toastDurationOf(input)).toBe(expected);
  });

  it('lets the rule of the window decide before the input', () => {
    expect(toastDurationOf({ key: 'a', durationMs: 1 }, () => 77)).toBe(77);
  });
});

describe('the toast list', () => {
  it('removes the oldest for a fourth toast and runs its onClose after the list changed', () => {
    const model = connected();
    const seen: string[][] = [];
    model.toast({ key: 'a', onClose: () => seen.push(keys(model)) });
    model.toast({ key: 'b' });
    model.toast({ key: 'c' });
    model.toast({ key: 'd' });
    expect(keys(model)).toEqual(['b', 'c', 'd']);
    expect(seen).toEqual([['b', 'c', 'd']]);
  });

  // Each way of naming the toast to replace puts the new one in its place.
  it.each<[string, ToastInput, ToastInput]>([
    ['group', { key: 'a', group: 'save' }, { key: 'n', group: 'save' }],
    ['dedupe key', { key: 'a', dedupeKey: 'd' }, { key: 'n', dedupeKey: 'd' }],
    ['caller reference', { key: 'a', id: 'mine' }, { key: 'n', replaces: 'mine' }],
  ])('replaces a toast in place by %s', (_label, first, second) => {
    const model = connected();
    const onClose = vi.fn();
    model.toast({ ...first, onClose });
    model.toast({ key: 'z' });
    model.toast(second);
    expect(keys(model)).toEqual(['n', 'z']);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('keeps an error toast until it is closed', () => {
    const model = connected();
    const id = model.toast({ key: 'e', tone: 'error', durationMs: 3000 });
    vi.advanceTimersByTime(60_000);
    expect(keys(model)).toEqual(['e']);
    expect(model.getState().toasts[0]?.politeness).toBe('assertive');
    model.dismiss(id);
    expect(keys(model)).toEqual([]);
  });

  it('runs an action once and removes its toast; unknown ids do nothing', () => {
    const model = connected();
    const run = vi.fn();
    const id = model.toast({ key: 'a', action: { labelKey: 'common.retry', run } });
    model.runAction('nope');
    model.dismiss('nope');
    model.pause('nope', 'hover');
    model.runAction(id);
    model.runAction(id);
    expect(run).toHaveBeenCalledOnce();
    expect(keys(model)).toEqual([]);
  });
});

describe('countdowns', () => {
  it('restarts a 3 s countdown after hovering an undo toast with 1 s left', () => {
    const model = connected();
    const id = model.toast({ key: 'u', action: undo });
    vi.advanceTimersByTime(K.toastUndoMs - 1000);
    model.pause(id, 'hover');
    vi.advanceTimersByTime(10_000);
    expect(keys(model)).toEqual(['u']);
    model.resume(id, 'hover');
    expect(model.getState().toasts[0]).toMatchObject({ timerKey: 1, timerS: 3 });
    vi.advanceTimersByTime(2999);
    expect(keys(model)).toEqual(['u']);
    vi.advanceTimersByTime(1);
    expect(keys(model)).toEqual([]);
  });

  it('waits for the last pause reason before counting again', () => {
    const model = connected();
    const id = model.toast({ key: 'a' });
    model.pause(id, 'hover');
    model.pause(id, 'focus');
    model.resume(id, 'hover');
    vi.advanceTimersByTime(60_000);
    expect(keys(model)).toEqual(['a']);
  });

  it('expires nothing while the window is hidden and gives a 500 ms toast 3 s when shown', () => {
    const model = connected();
    model.toast({ key: 'a' });
    vi.advanceTimersByTime(K.toastMs - 500);
    model.setHidden(true);
    vi.advanceTimersByTime(60_000);
    expect(keys(model)).toEqual(['a']);
    model.setHidden(false);
    vi.advanceTimersByTime(2999);
    expect(keys(model)).toEqual(['a']);
    vi.advanceTimersByTime(1);
    expect(keys(model)).toEqual([]);
  });

  it('runs no timer without a clock or when inert', () => {
    for (const model of [createFeedbackModel(), (() => { const m = createFeedbackModel({ inert: true }); m.connect(() => Date.now()); return m; })()]) {
      model.toast({ key: 'a' });
      vi.advanceTimersByTime(60_000);
      expect(keys(model)).toEqual(['a']);
    }
  });
});

describe('banners and announcements', () => {
  it('shows safeMode over update, offers no close for it, and falls back to update when cleared', () => {
    const model = connected();
    model.banner('update', { key: 'u' });
    model.banner('safeMode', { key: 's' });
    expect(model.activeBanner()).toMatchObject({ kind: 'safeMode', dismissible: false, tone: 'warning' });
    model.closeBanner('safeMode');
    expect(model.activeBanner()?.kind).toBe('safeMode');
    model.clearBanner('safeMode');
    expect(model.activeBanner()?.kind).toBe('update');
  });

  it('keeps a closed update banner hidden when it is shown again', () => {
    const model = connected();
    model.banner('update', { key: 'u' });
    model.closeBanner('update');
    model.banner('update', { key: 'u2' });
    expect(model.activeBanner()).toBeNull();
  });

  it('gives an unknown kind the info defaults and ranks it after the listed kinds', () => {
    const model = connected({ bannerPriority: ['offline'] });
    model.banner('mystery', { key: 'm' });
    expect(model.activeBanner()).toMatchObject({ tone: 'info', icon: 'fb.info', dismissible: false });
    model.banner('offline', { key: 'o' });
    expect(model.activeBanner()?.kind).toBe('offline');
  });

  it('numbers announcements, ignores blank ones and drops the taken ones', () => {
    const model = connected();
    model.announce('  ');
    model.announce('one');
    model.announce('two', 'assertive');
    model.takeAnnouncements(1);
    expect(model.getState().announcements).toEqual([{ seq: 2, text: 'two', politeness: 'assertive' }]);
  });
});
