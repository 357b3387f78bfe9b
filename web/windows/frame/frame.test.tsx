// @vitest-environment jsdom
// The secondary windows' frame: the boundary, the title strip and what its buttons do.
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import { bareApp } from '../../app/testing/bare-app';
import { readWindowState } from '../../app/windows/window-state';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { runTool, toggleDock, togglePin, type FrameApp } from './frame-actions';
import { WindowBootBoundary } from './WindowBootBoundary';
import { WindowBar, windowToolsOf } from './WindowChrome';

afterEach(cleanup);

function frameApp({ refuseWrites = false, windows = {} }: { refuseWrites?: boolean; windows?: Record<string, unknown> } = {}) {
  const storage = createDeviceStorage(memoryWebStorage, () => {});
  if (refuseWrites) vi.spyOn(storage, 'write').mockReturnValue({ ok: false, reason: 'unavailable' });
  const service = {
    open: vi.fn(async () => {}), close: vi.fn(async () => {}),
    setAlwaysOnTop: vi.fn(async () => {}), snapToEdge: vi.fn(async () => ({ edge: 'left' as const })),
    ...windows,
  };
  const error = vi.fn();
  const app = {
    role: 'x', platform: { capabilities: { windows: true }, windows: service, storage, bus: { emit: vi.fn(), on: vi.fn() } },
    router: { openTask: vi.fn(), openPath: vi.fn(), closePanel: vi.fn() }, ui: { getState: () => ({ panel: null }) }, feedback: { error },
  } as unknown as FrameApp;
  return { app, service, error, storage };
}

describe('keep on top', () => {
  it('in the sticky family applies, then stores, and changes only when both worked', async () => {
    const ok = frameApp();
    const shown = vi.fn();
    expect(await togglePin({ app: ok.app, role: 'stickyTask', instance: 't1', safeMode: false }, false, shown)).toBe(true);
    expect(readWindowState(ok.storage, 'stickyTask', 't1')).toEqual({ keepOnTop: true });

    const refused = frameApp({ refuseWrites: true });
    expect(await togglePin({ app: refused.app, role: 'stickyTask', instance: 't1', safeMode: false }, false, shown)).toBe(false);
    expect(refused.service.setAlwaysOnTop.mock.calls).toEqual([[true], [false]]);
    expect(refused.error).toHaveBeenCalledTimes(1);
    expect(shown).not.toHaveBeenCalled();
  });

  it('elsewhere shows the change at once and only logs a failing service', async () => {
    const failing = frameApp({ windows: { setAlwaysOnTop: vi.fn(async () => Promise.reject(new Error('internal'))) } });
    const shown = vi.fn();
    const log = vi.fn();
    expect(await togglePin({ app: failing.app, role: 'compact', instance: null, safeMode: false, log }, true, shown)).toBe(false);
    expect(shown).toHaveBeenCalledWith(false);
    expect(log).toHaveBeenCalledWith('[window] Keep on top could not be applied', expect.any(Error));
    expect(readWindowState(failing.storage, 'compact', 'main')).toEqual({ keepOnTop: false });
    expect(failing.error).not.toHaveBeenCalled();
  });
});

describe('dock and tools', () => {
  it('a failed release leaves the window docked with one error in the dock group', async () => {
    const { app, error } = frameApp({ windows: { snapToEdge: vi.fn(async () => Promise.reject(new Error('no'))) } });
    const shown = vi.fn();
    expect(await toggleDock({ app, role: 'compact', instance: null, safeMode: false, log: () => {} }, true, shown)).toBe(true);
    expect(shown).toHaveBeenCalledWith(false);
    expect(error).toHaveBeenCalledWith({ key: 'admin.err.generic', group: 'window:dock' });
  });

  it('docks when the snap answers an edge, following it for the compact window', async () => {
    const { app, service } = frameApp();
    expect(await toggleDock({ app, role: 'compact', instance: null, safeMode: false }, false, () => {})).toBe(true);
    expect(service.snapToEdge).toHaveBeenCalledWith('snap', true);
  });

  it('passes a tool to the window and reports its failure', async () => {
    const { app, error } = frameApp();
    const log = vi.fn();
    await runTool({ app, role: 'timer', instance: null, safeMode: false, log }, 'pickTask', () => Promise.reject(new Error('x')));
    expect(log).toHaveBeenCalledWith('[window] the pickTask tool failed', expect.any(Error));
    expect(error).toHaveBeenCalledWith({ key: 'admin.err.generic' });
  });

  it.each([
    ['sticky', ['openInNivora', 'snap']], ['stickySmart', ['openInNivora', 'snap']], ['compact', ['openFull']],
    ['timer', ['openTask', 'pickTask']], ['task', []], ['capture', []],
  ])('the %s window has the tools %o', (role, tools) => {
    expect(windowToolsOf(role)).toEqual(tools);
  });
});

describe('the title strip', () => {
  it('shows the mark, title, lock, tools, pin state and dock only when asked', () => {
    const app = bareApp('task');
    const onTool = vi.fn();
    const onPinToggle = vi.fn();
    const { container, rerender } = render(
      <AppRoot container={app}>
        <WindowBar role="timer" title="Focus" tip="Focus" locked pinned unfocused tools={['openTask']} onTool={onTool} onPinToggle={onPinToggle} />
      </AppRoot>,
    );
    expect(container.querySelector('.win-chrome.is-unfocused[role="banner"]')).toBeTruthy();
    expect(screen.getByRole('img', { name: 'Locked' })).toBeTruthy();
    const pin = screen.getByRole('button', { name: 'Keep on top' });
    expect([pin.getAttribute('aria-pressed'), pin.dataset.tip]).toEqual(['true', 'Keep on top: On']);
    expect(screen.queryByRole('button', { name: 'Snap to screen edge' })).toBeNull();
    act(() => container.querySelector<HTMLElement>('#window-tool-openTask')?.click());
    act(() => pin.click());
    expect([onTool.mock.calls, onPinToggle.mock.calls.length]).toEqual([[['openTask']], 1]);

    rerender(<AppRoot container={app}><WindowBar role="compact" title="Compact" docked onDockToggle={() => {}} /></AppRoot>);
    expect(screen.getByRole('button', { name: 'Release' }).getAttribute('aria-pressed')).toBe('true');
    expect(container.querySelector('.win-chrome__mark')).toBeTruthy();
    app.disposeAll();
  });
});

describe('the boundary', () => {
  it('shows the fallback and stops the window when its screen throws', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const crash = vi.fn();
    const Broken = () => {
      throw new Error('bad render');
    };
    render(<WindowBootBoundary boot={{ crash }} fallback={<p>crashed</p>}><Broken /></WindowBootBoundary>);
    expect(screen.getByText('crashed')).toBeTruthy();
    expect(crash).toHaveBeenCalledWith({ error: expect.objectContaining({ message: 'bad render' }), componentStack: expect.any(String) });
  });
});
