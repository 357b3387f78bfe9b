// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { AppContainer } from '../app/app';
import { AppRoot } from '../app/AppRoot';
import { createFeedbackStore } from '../commands/feedback-store';
import { K } from '../core/k';
import { testI18n } from '../ui/kit/kit-test-support';
import { WindowTree } from './mount-window';

afterEach(cleanup);

function mountWith(feedback: ReturnType<typeof createFeedbackStore>) {
  const i18n = testI18n('en', () => new Date());
  // The tree reads only these three services of the app object.
  const app = {
    settings: { i18n: { subscribe: () => () => {}, get: () => i18n } },
    diagnostics: { watchUnhandled: () => () => {} },
    feedback,
  } as unknown as AppContainer;
  return render(
    <AppRoot container={app}>
      <WindowTree role="main" />
    </AppRoot>,
  );
}

it('shows a failed save raised before mounting, and its retry runs the save again', () => {
  const feedback = createFeedbackStore({ log: () => {} });
  const retry = vi.fn();
  feedback.error({ key: 'save.failed', retry, group: 'save' });
  mountWith(feedback);
  const toast = document.querySelector('.toast--error') as HTMLElement;
  expect(toast).not.toBeNull();
  fireEvent.click(screen.getByRole('button', { name: /Try again/ }));
  expect(retry).toHaveBeenCalledOnce();
  expect(document.querySelector('.toast')).toBeNull();
});

it('shows the safe-mode banner and the tips of the window', () => {
  vi.useFakeTimers();
  try {
    const feedback = createFeedbackStore();
    mountWith(feedback);
    act(() => feedback.banner('safeMode', { key: 'crash.safeModeBanner', action: { labelKey: 'crash.leaveSafeMode', run: () => {} } }));
    expect(document.querySelector('.banner--warning')).not.toBeNull();
    act(() => void feedback.toast({ key: 'crash.copied' }));
    const close = document.querySelector('[data-act="dismissToast"]') as HTMLElement;
    fireEvent.mouseOver(close);
    act(() => vi.advanceTimersByTime(K.tooltipDelayMs));
    expect(document.querySelector('.tooltip')?.textContent).toBe('Close');
  } finally {
    vi.useRealTimers();
  }
});
