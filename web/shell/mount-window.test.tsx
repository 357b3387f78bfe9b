// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { AppContainer } from '../app/app';
import { AppRoot } from '../app/AppRoot';
import { bareApp } from '../app/testing/bare-app';
import type { QuitStoreState } from '../app/lifecycle/quit-coordinator';
import { K } from '../core/k';
import { createStateStore } from '../store/state-store';
import { takeSplash } from '../ui/overlay/splash';
import { WindowTree } from './mount-window';

afterEach(cleanup);

const made: { disposeAll(): void }[] = [];
afterEach(() => {
  for (const m of made.splice(0)) m.disposeAll();
});

function mainApp(): AppContainer {
  const app = bareApp();
  made.push(app);
  return app;
}

function mountWith(app: AppContainer) {
  return render(
    <AppRoot container={app}>
      <WindowTree role="main" />
    </AppRoot>,
  );
}

it('shows a failed save raised before mounting, and its retry runs the save again', () => {
  const app = mainApp();
  const retry = vi.fn();
  app.feedback.error({ key: 'save.failed', retry, group: 'save' });
  mountWith(app);
  const toast = document.querySelector('.toast--error') as HTMLElement;
  expect(toast).not.toBeNull();
  fireEvent.click(screen.getByRole('button', { name: /Try again/ }));
  expect(retry).toHaveBeenCalledOnce();
  expect(document.querySelector('.toast')).toBeNull();
});

it('shows the safe-mode banner and the tips of the window', () => {
  vi.useFakeTimers();
  try {
    const app = mainApp();
    const { feedback } = app;
    mountWith(app);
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

it('draws the quit dialog from the coordinator\'s store: counts, the first action and quit anyway', () => {
  const store = createStateStore<QuitStoreState>({ dialog: { pending: 2, failed: 1, idleMinutes: 0, first: 'sync.now' }, busy: false, error: false });
  const quit = { store, cancel: vi.fn(), resolve: vi.fn(async () => {}), confirmQuit: vi.fn(async () => {}) };
  const base = mainApp();
  mountWith({ ...base, services: { ...base.services, quit } } as unknown as AppContainer);
  expect(screen.getByRole('alertdialog', { name: 'Quit Nivora' })).not.toBeNull();
  expect(document.querySelectorAll('.quit-dialog__notices .callout')).toHaveLength(2);
  fireEvent.click(screen.getByRole('button', { name: 'Sync now' }));
  fireEvent.click(screen.getByRole('button', { name: 'Quit anyway' }));
  fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
  expect([quit.resolve, quit.confirmQuit, quit.cancel].map((f) => f.mock.calls.length)).toEqual([1, 1, 1]);
  act(() => store.setState({ dialog: null, busy: false, error: false }));
  expect(screen.queryByRole('alertdialog')).toBeNull();
});

it('hands the page\'s splash over to the first render: removed at once with reduced motion', () => {
  const root = document.createElement('div');
  root.innerHTML = '<div data-splash-role="main" hidden></div><div data-splash-role="main" class="boot"></div>';
  document.body.append(root);
  const splash = takeSplash(root);
  expect(splash?.parentElement).toBe(document.body);
  document.documentElement.dataset.reduceMotion = 'reduce';
  try {
    render(<AppRoot container={mainApp()}><WindowTree role="main" splash={{ root, splash }} /></AppRoot>);
    expect(splash?.isConnected).toBe(false);
  } finally {
    delete document.documentElement.dataset.reduceMotion;
    root.remove();
  }
});

it('draws the banner under the title bar and the toasts inside the shell\'s frame, with shortcuts as key caps', async () => {
  const app = mainApp();
  mountWith(app);
  const frame = await screen.findByRole('main').then((main) => main.closest('.app') as HTMLElement);
  act(() => app.feedback.banner('hotkeyConflict', { key: 'keyboard.hotkeyConflict', params: { shortcut: 'Ctrl+Shift+Space' } }));
  act(() => void app.feedback.toast({ tone: 'info', key: 'board.kbMove', params: { title: 'Milk', arrows: '← →', space: 'Space', esc: 'Esc' } }));
  const banner = frame.querySelector(':scope > .banner') as HTMLElement;
  expect(banner.previousElementSibling?.matches('.app-chrome, header, [class*="chrome"]')).toBe(true);
  expect([...banner.querySelectorAll('kbd')].map((k) => k.textContent)).toEqual(['Ctrl', 'Shift', 'Space']);
  const toast = [...frame.querySelectorAll(':scope > .toast-region .toast')].find((t) => t.textContent?.includes('Picked up')) as HTMLElement;
  expect([...toast.querySelectorAll('kbd')].map((k) => k.textContent)).toEqual(['←', '→', 'Space', 'Esc']);
  // One feedback host in the window: nothing drawn a second time outside the frame.
  expect(document.querySelectorAll('.toast-region')).toHaveLength(1);
});
