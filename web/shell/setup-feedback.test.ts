// The UI store's setup banner and toasts shown through feedback.
import { describe, expect, it, vi } from 'vitest';
import { bareApp } from '../app/testing/bare-app';
import { createFeedbackHost } from '../ui/feedback/create-feedback-host';
import { attachFeedbackStore } from '../ui/feedback/store-bridge';
import { mountSetupBanner, mountSetupToasts, setupToastOf } from './setup-feedback';

function app() {
  const a = bareApp();
  const banner = vi.spyOn(a.feedback, 'banner');
  const clear = vi.spyOn(a.feedback, 'clearBanner');
  const toast = vi.spyOn(a.feedback, 'toast');
  const dismiss = vi.spyOn(a.feedback, 'dismiss');
  return { a, banner, clear, toast, dismiss };
}

describe('mountSetupBanner', () => {
  it('follows the UI store\'s banner, runs its action and removes it on unmount', () => {
    const { a, banner, clear } = app();
    const stop = mountSetupBanner(a);
    a.ui.patch({ banner: { key: 'onb.sample.banner', tone: 'info', action: { labelKey: 'onb.sample.delete' } } });
    const shown = banner.mock.calls.at(-1);
    expect(shown?.[0]).toBe('setup');
    expect(shown?.[1]).toMatchObject({ key: 'onb.sample.banner' });
    shown?.[1].action?.run();
    expect(a.ui.get().overlay).toEqual({ type: 'deleteSample' });
    a.ui.patch({ banner: { key: 'onb.skipped', action: { labelKey: 'onb.skipped.finish' } } });
    banner.mock.calls.at(-1)?.[1].action?.run();
    expect(a.ui.get().onb).toEqual({ step: 'language' });
    a.ui.patch({ banner: { tone: 'info' } });
    expect(clear).toHaveBeenLastCalledWith('setup');
    clear.mockClear();
    stop();
    expect(clear).toHaveBeenCalledWith('setup');
    a.disposeAll();
  });
});

describe('mountSetupToasts', () => {
  it('shows each toast once, skips entries without a key, dismisses all on unmount', () => {
    const { a, toast, dismiss } = app();
    const stop = mountSetupToasts(a);
    const first = { key: 'onb.daily.offDone', tone: 'info' };
    a.ui.patch({ toasts: [first, { tone: 'info' }] });
    a.ui.patch({ toasts: [first, { key: 'toast.saved', timer: true }] });
    expect(toast.mock.calls.map((c) => c[0].key)).toEqual(['onb.daily.offDone', 'toast.saved']);
    stop();
    expect(dismiss).toHaveBeenCalledTimes(2);
    a.disposeAll();
  });

  it.each([
    ['an unknown tone and icon are dropped', { key: 'k', tone: 'loud', icon: 'no.such' }, { key: 'k' }],
    ['a known tone and icon are kept', { key: 'k', tone: 'warning', icon: 'fb.warning' }, { key: 'k', tone: 'warning', icon: 'fb.warning' }],
  ])('%s', (_, entry, expected) => {
    const { a } = app();
    const { action, params, ...rest } = setupToastOf(a, entry) ?? { action: null, params: {} };
    expect([rest, action, params]).toEqual([expected, null, {}]);
    a.disposeAll();
  });

  it('opens a task from an "openTask" action with an id, and does nothing without one', () => {
    const { a } = app();
    const open = vi.spyOn(a.router, 'openTask').mockImplementation(() => {});
    setupToastOf(a, { key: 'k', action: { labelKey: 'common.open', act: 'openTask', arg: 't1' } })?.action?.run();
    setupToastOf(a, { key: 'k', action: { labelKey: 'common.open', act: 'openTask', arg: '' } })?.action?.run();
    expect(open.mock.calls).toEqual([['t1']]);
    a.disposeAll();
  });
});

// Through the app's feedback store and a window's feedback host, as the shell shows them.
describe('the setup entries on a feedback host', () => {
  function hosted() {
    const a = bareApp();
    const host = createFeedbackHost({});
    const detach = attachFeedbackStore(a.feedback, host);
    return { a, model: host.model, end: () => (detach(), a.disposeAll()) };
  }

  it('keeps a banner\'s tone, icon, close, progress and action icon', () => {
    const { a, model, end } = hosted();
    const stop = mountSetupBanner(a);
    a.ui.patch({ banner: {
      key: 'onb.sample.banner', tone: 'warning', icon: 'fb.warning', close: true,
      progress: { labelKey: 'onb.sample.banner', v: 0.4 },
      action: { labelKey: 'onb.sample.delete', icon: 'act.delete', act: 'deleteSample' },
    } });
    expect(model.activeBanner()).toMatchObject({
      kind: 'setup', tone: 'warning', icon: 'fb.warning', dismissible: true, progress: { labelKey: 'onb.sample.banner', v: 0.4 },
      action: { labelKey: 'onb.sample.delete', icon: 'act.delete', act: 'deleteSample' },
    });
    a.ui.patch({ banner: { key: 'onb.skipped', tone: 'loud' } });
    expect(model.activeBanner()).toMatchObject({ tone: 'info', icon: 'fb.info', dismissible: false, progress: null });
    stop();
    end();
  });

  it('gives a timed toast the standard length and isolates its user text', () => {
    const { a, model, end } = hosted();
    const stop = mountSetupToasts(a);
    a.ui.patch({ toasts: [
      { key: 'toast.added', params: { title: 'Milk', list: 'Home' }, user: ['title'], timer: true, action: { labelKey: 'common.open', act: 'openTask', arg: 't1' } },
    ] });
    const [shown] = model.getState().toasts;
    expect(shown).toMatchObject({ durationMs: 5000, params: { title: { u: 'Milk' }, list: 'Home' }, action: { act: 'openTask', arg: 't1' } });
    stop();
    end();
  });
});
