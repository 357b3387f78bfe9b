import { describe, expect, it, vi } from 'vitest';
import { createFeedbackStore, dismissPrivateToastsOnLock, type FeedbackHost } from './feedback-store';

const quiet = () => createFeedbackStore({ log: () => undefined });
const keys = (fb: ReturnType<typeof quiet>) => fb.store.getState().toasts.map((t) => t.key);

function fakeHost(): FeedbackHost & { shown: string[]; spoken: string[] } {
  const shown: string[] = [];
  const spoken: string[] = [];
  return {
    shown, spoken,
    toast: (r) => shown.push(r.key),
    dismiss: () => undefined,
    banner: (b) => shown.push(`banner:${b.kind}`),
    clearBanner: () => undefined,
    announce: (text) => spoken.push(text),
  };
}

describe('feedback store', () => {
  it('keeps the newest three toasts', () => {
    const fb = quiet();
    for (const key of ['a', 'b', 'c', 'd']) fb.toast({ key });
    expect(keys(fb)).toEqual(['b', 'c', 'd']);
  });

  it('replaces an error toast of the same command group', () => {
    const fb = quiet();
    fb.error({ key: 'toast.saveFailed', group: 'cmd:task.edit' });
    fb.toast({ key: 'other' });
    fb.error({ key: 'toast.saveFailed', group: 'cmd:task.edit', params: { n: 2 } });
    expect(fb.store.getState().toasts.map((t) => [t.key, t.params])).toEqual([['other', {}], ['toast.saveFailed', { n: 2 }]]);
  });

  it.each([
    ['a plain toast', { key: 'k' }, 5000],
    ['a toast with an action', { key: 'k', action: { labelKey: 'common.undo', run: () => undefined } }, 8000],
    ['a toast with an action that is no undo', { key: 'k', action: { labelKey: 'common.open', run: () => undefined } }, 5000],
    ['a toast kept until closed', { key: 'k', durationMs: null }, null],
    ['a warning', { key: 'k', tone: 'warning' as const }, 8000],
    ['an error-toned toast', { key: 'k', tone: 'error' as const }, null],
  ])('gives %s its duration', (_label, input, ms) => {
    const fb = quiet();
    fb.toast(input);
    expect(fb.store.getState().toasts[0]?.durationMs).toBe(ms);
  });

  it('gives an error toast a retry action that stays until closed', () => {
    const fb = quiet();
    const retry = vi.fn();
    fb.error({ key: 'save.failed', retry });
    const [t] = fb.store.getState().toasts;
    t?.action?.run();
    expect([t?.durationMs, t?.assertive, t?.action?.labelKey, retry.mock.calls.length]).toEqual([null, true, 'common.retry', 1]);
  });

  it('logs where a generic error toast came from', () => {
    const log = vi.fn();
    const fb = createFeedbackStore({ log, stack: () => 'Error\n  at a (x.js?v=1:1)\n  at b\n  at c\n  at d' });
    fb.error({ key: 'admin.err.generic', group: 'quit:flush' });
    expect(log).toHaveBeenCalledWith('[feedback] generic error toast; operation: quit:flush at a (x.js:1) | at b | at c');
  });

  it('holds back a transient problem while its covering banner shows, and shows it after', () => {
    const fb = quiet();
    fb.banner('offline', { key: 'sync.offline' });
    expect(fb.report({ kind: 'transient', key: 'sync.failed', coveredBy: 'offline' })).toBeNull();
    fb.clearBanner('offline');
    expect(fb.report({ kind: 'transient', key: 'sync.failed', coveredBy: 'offline' })).toMatch(/^toast-/);
  });

  it('replays toasts, banners and queued announcements to a host that attaches late', () => {
    const fb = quiet();
    fb.toast({ key: 'early' });
    fb.banner('update', { key: 'update.ready' });
    fb.announce('saved');
    const host = fakeHost();
    const detach = fb.attach(host);
    detach();
    fb.toast({ key: 'after' });
    expect([host.shown, host.spoken]).toEqual([['early', 'banner:update'], ['saved']]);
  });

  it('dismisses toasts that carry user text when the session locks', () => {
    const fb = quiet();
    let locked = false;
    let notify: () => void = () => undefined;
    const session = { isLocked: () => locked, subscribe: (l: () => void) => ((notify = l), () => undefined) };
    dismissPrivateToastsOnLock(session, fb);
    fb.toast({ key: 'toast.done', params: { title: 'Call the bank' } });
    fb.toast({ key: 'toast.undone' });
    fb.toast({ key: 'toast.movedN', params: { n: 2, list: { name: '' } } });
    locked = true;
    notify();
    expect(keys(fb)).toEqual(['toast.undone', 'toast.movedN']);
  });
});
