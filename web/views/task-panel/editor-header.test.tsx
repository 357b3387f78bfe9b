// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { EditorHeader, type EditorHeaderProps } from './EditorHeader';
import { SaveStatus } from './SaveStatus';

const apps: ReturnType<typeof bareApp>[] = [];
afterEach(() => {
  cleanup();
  apps.splice(0).forEach((a) => a.disposeAll());
});

function renderIn(node: React.ReactNode) {
  const app = bareApp();
  apps.push(app);
  const view = render(<AppRoot container={app}>{node}</AppRoot>);
  return { ...view, app };
}

const base: EditorHeaderProps = { host: 'panel', taskId: 't1', taskTitle: 'Write report' };

describe('SaveStatus', () => {
  // Offline and "read-only now" exist only on the desktop; elsewhere they read as saved.
  it.each([
    ['saving', 'desktop', 'Saving…', false],
    ['failed', 'desktop', 'Couldn’t save', true],
    ['readonlyNow', 'desktop', 'Couldn’t save', false],
    ['offline', 'desktop', 'Saved on this device', false],
    ['offline', 'web', 'Saved', false],
    ['readonlyNow', 'web', 'Saved', false],
    ['saved', 'desktop', 'Saved', false],
    ['anything', 'desktop', 'Saved', false],
  ] as const)('shows %s on %s as "%s"', (state, platform, text, retry) => {
    const onRetry = vi.fn();
    const { container } = renderIn(<SaveStatus state={state} platform={platform} onRetry={onRetry} />);
    expect(container.textContent).toContain(text);
    const button = screen.queryByRole('button', { name: 'Try again' });
    expect(button !== null).toBe(retry);
    if (button) {
      fireEvent.click(button);
      expect(onRetry).toHaveBeenCalledOnce();
    }
  });

  it('carries the offline tip', () => {
    const { container } = renderIn(<SaveStatus state="offline" platform="desktop" />);
    expect(container.querySelector('[data-state="offline"]')?.getAttribute('data-tip')).toMatch(/offline/i);
  });
});

describe('EditorHeader', () => {
  it('draws the panel header with back, prev/next, window, menu and close, each calling its handler', () => {
    const calls = { back: vi.fn(), prev: vi.fn(), next: vi.fn(), win: vi.fn(), menu: vi.fn(), close: vi.fn() };
    renderIn(
      <EditorHeader {...base} showPrevNext backToParent={{ id: 'p1', title: 'Parent', onClick: calls.back }}
        onPrev={calls.prev} onNext={calls.next} onOpenWindow={calls.win} onMenu={calls.menu} onClose={calls.close}
        saveStatus={<SaveStatus state="saved" platform="desktop" />} />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Back to “Parent”' }));
    fireEvent.click(screen.getByRole('button', { name: 'Previous task' }));
    fireEvent.click(screen.getByRole('button', { name: 'Next task' }));
    fireEvent.click(screen.getByRole('button', { name: 'Open in new window' }));
    const more = screen.getByRole('button', { name: 'Actions for “Write report”' });
    fireEvent.click(more);
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    for (const fn of Object.values(calls)) expect(fn).toHaveBeenCalledOnce();
    expect(calls.menu).toHaveBeenCalledWith(more);
    expect(more.id).toBe('anchor-editor-more');
    expect(screen.getByRole('button', { name: 'Previous task' }).getAttribute('aria-keyshortcuts')).toBe('Alt+ArrowUp');
    expect(screen.getByText('Saved')).toBeTruthy();
  });

  // A read-only task has no menu; a task window has no back, window or close button of its
  // own: its bar closes the window.
  it.each([
    ['read-only in the panel', { readonly: true }, ['View only'], ['Actions for “Write report”']],
    ['in a task window', { host: 'window' as const }, ['Actions for “Write report”'], ['Back to “Parent”', 'Open in new window', 'Close']],
    ['without prev/next', { showPrevNext: false }, [], ['Previous task', 'Next task']],
    ['window not offered', { offerOpenWindow: false }, [], ['Open in new window']],
  ])('%s', (_label, extra, shown, absent) => {
    renderIn(
      <EditorHeader {...base} showPrevNext backToParent={{ id: 'p1', title: 'Parent', onClick: () => {} }}
        onOpenWindow={() => {}} onClose={() => {}} {...extra} />,
    );
    for (const name of shown) expect(screen.queryByRole('button', { name }) ?? screen.queryAllByText(name)[0]).toBeTruthy();
    for (const name of absent) expect(screen.queryByRole('button', { name })).toBeNull();
  });
});
