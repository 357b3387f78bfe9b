// The main window's memory of its collapsed rail.
import { describe, expect, it, vi } from 'vitest';
import { startMainWindowMemory } from './main-window-memory';
import { bareApp } from '../testing/bare-app';
import { readWindowState, saveWindowState } from './window-state';

const errorsOf = (app: ReturnType<typeof bareApp>) => app.feedback.store.getState().toasts.filter((t) => t.key === 'save.failed');

describe('the main window memory', () => {
  it('collapses the rail at start when it was collapsed, and saves only real changes', () => {
    const app = bareApp('main');
    saveWindowState(app.platform.storage, 'main', 'main', { railCollapsed: true });
    const write = vi.spyOn(app.platform.storage, 'write');
    const stop = startMainWindowMemory(app);
    expect(app.ui.get().rail).toBe(true);
    app.ui.patch({ width: 900 });
    app.ui.patch({ rail: false });
    app.ui.patch({ rail: false });
    stop();
    app.ui.patch({ rail: true });
    expect([write.mock.calls.length, readWindowState(app.platform.storage, 'main', 'main')]).toEqual([1, { railCollapsed: false }]);
    app.disposeAll();
  });

  it('keeps a rail this start already chose', () => {
    const app = bareApp('main');
    saveWindowState(app.platform.storage, 'main', 'main', { railCollapsed: true });
    app.ui.patch({ rail: false });
    startMainWindowMemory(app)();
    expect(app.ui.get().rail).toBe(false);
    app.disposeAll();
  });

  it('a refused save shows "save.failed" whose retry saves the current setting', () => {
    const app = bareApp('main');
    const write = vi.spyOn(app.platform.storage, 'write').mockReturnValueOnce({ ok: false, reason: 'unavailable' });
    startMainWindowMemory(app);
    app.ui.patch({ rail: true });
    const [toast] = errorsOf(app);
    expect(toast?.group).toBe('window-memory');
    toast?.action?.run();
    expect([write.mock.calls.length, readWindowState(app.platform.storage, 'main', 'main')]).toEqual([2, { railCollapsed: true }]);
    app.disposeAll();
  });
});
