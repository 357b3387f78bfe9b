// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFeedbackStore } from '../../commands/feedback-store';
import { renderKit } from '../kit/kit-test-support';
import { createFeedbackHost } from './create-feedback-host';
import { FeedbackHost } from './FeedbackHost';
import { attachFeedbackStore } from './store-bridge';

afterEach(cleanup);

const toastsShown = () => [...document.querySelectorAll('.toast')].map((t) => t.querySelector('.toast__text')?.textContent);

describe('FeedbackHost', () => {
  it('opens its region with a polite and an assertive live region', () => {
    renderKit(<FeedbackHost host={createFeedbackHost()} />);
    const region = screen.getByRole('region', { name: 'Notifications' });
    expect([...region.querySelectorAll('.sr-only')].map((r) => r.getAttribute('aria-live'))).toEqual(['polite', 'assertive']);
  });

  it('renders nothing for a second host in the same window', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderKit(<><FeedbackHost host={createFeedbackHost()} /><FeedbackHost host={createFeedbackHost()} /></>);
    expect(document.querySelectorAll('.toast-region')).toHaveLength(1);
  });

  it('shows a failed save raised before it attached, with a retry that runs once', () => {
    const store = createFeedbackStore({ log: () => {} });
    const retry = vi.fn();
    store.error({ key: 'save.failed', retry, group: 'save' });
    const host = createFeedbackHost();
    renderKit(<FeedbackHost host={host} />);
    act(() => void attachFeedbackStore(store, host));
    const toast = document.querySelector('.toast') as HTMLElement;
    expect(toast.className).toBe('toast toast--error');
    fireEvent.click(screen.getByRole('button', { name: /Try again/ }));
    expect(retry).toHaveBeenCalledOnce();
    expect(toastsShown()).toEqual([]);
    expect(store.store.getState().toasts).toEqual([]);
  });

  it('shows the safe-mode banner without a close button and an update banner with one', () => {
    const store = createFeedbackStore();
    const host = createFeedbackHost();
    renderKit(<FeedbackHost host={host} />);
    act(() => {
      attachFeedbackStore(store, host);
      store.banner('update', { key: 'crash.safeModeBanner' });
      store.banner('safeMode', { key: 'crash.safeModeBanner', action: { labelKey: 'crash.leaveSafeMode', run: () => {} } });
    });
    const banner = document.querySelector('.banner') as HTMLElement;
    expect([banner.className, banner.getAttribute('role')]).toEqual(['banner banner--warning', 'status']);
    expect(banner.querySelector('[data-act="closeBanner"]')).toBeNull();
    act(() => store.clearBanner('safeMode'));
    fireEvent.click(document.querySelector('[data-act="closeBanner"]') as HTMLElement);
    expect(document.querySelector('.banner')).toBeNull();
  });

  it('dismisses a toast on Escape and moves focus to the next toast', () => {
    const host = createFeedbackHost();
    renderKit(<FeedbackHost host={host} />);
    act(() => {
      host.toast({ key: 'common.close' });
      host.toast({ key: 'common.retry' });
    });
    const [first, second] = screen.getAllByRole('button', { name: 'Close' }).filter((b) => b.dataset.act === 'dismissToast');
    first?.focus();
    fireEvent.keyDown(first as HTMLElement, { key: 'Escape' });
    expect(toastsShown()).toEqual(['Try again']);
    expect(document.activeElement?.closest('.toast')).toBe(second?.closest('.toast'));
  });

  it('draws a countdown bar only for undo toasts and restarts it after hover', () => {
    vi.useFakeTimers();
    try {
      const host = createFeedbackHost();
      renderKit(<FeedbackHost host={host} />, 'en', () => new Date());
      act(() => void host.undoToast({ key: 'common.close', undo: () => {} }));
      const toast = document.querySelector('.toast') as HTMLElement;
      const bar = () => toast.querySelector('.toast__bar') as HTMLElement;
      expect(bar().style.getPropertyValue('--toast-duration')).toBe('8s');
      const before = bar();
      act(() => vi.advanceTimersByTime(7500));
      fireEvent.pointerEnter(toast);
      fireEvent.pointerLeave(toast);
      expect(bar()).not.toBe(before);
      expect(bar().style.getPropertyValue('--toast-duration')).toBe('3s');
    } finally {
      vi.useRealTimers();
    }
  });
});
