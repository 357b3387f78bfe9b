import { describe, expect, it, vi } from 'vitest';
import { memoryStorage } from '../../commands/testing/memory-store';
import { createDeviceStorage } from '../../store/device-storage';
import { isSecondaryRole, windowLabelOf } from './window-roles';
import { readWindowState, resolveWindowState, saveWindowState } from './window-state';
import {
  taskRouteOf,
  isRelayablePath, openChosenWindow, openRoleWindow, openTaskInPanelOrWindow, openTaskWindow, relayNavOpen, setWindowKeepOnTop, snapWindowBySpec, type OpenerApp,
} from './window-openers';

function makeApp(role = 'main', open = vi.fn(async () => {})) {
  const web = memoryStorage();
  const storage = createDeviceStorage(() => web, () => {});
  const handlers: Record<string, (payload: unknown) => void> = {};
  const windows = { open, setAlwaysOnTop: vi.fn(async () => {}), snapToEdge: vi.fn(async () => ({ edge: 'left' as const })) };
  const app = {
    role,
    platform: {
      capabilities: { windows: true },
      windows,
      storage,
      bus: {
        emit: vi.fn(),
        on: vi.fn((event: string, handler: (payload: unknown) => void) => ((handlers[event] = handler), () => {})),
      },
    },
    router: { openTask: vi.fn(), openPath: vi.fn(async () => {}), closePanel: vi.fn() },
    ui: { getState: () => ({ panel: { taskId: 't1' } as unknown }) },
    feedback: { error: vi.fn() },
  };
  return { app: app as unknown as OpenerApp, raw: app, storage, web, handlers, windows };
}

describe('window roles and state', () => {
  it('knows the eight secondary roles and plain labels', () => {
    expect(['sticky', 'capture', 'task'].every(isSecondaryRole)).toBe(true);
    expect(isSecondaryRole('main')).toBe(false);
    expect(windowLabelOf('task', 'abc-1')).toBe('task-abc-1');
    expect(windowLabelOf('task', 'a'.repeat(65))).toBeNull();
    expect(windowLabelOf('task', 'a.b')).toBeNull();
  });

  it('reads an invalid record as empty and merges saves over what is kept', () => {
    const { storage, web } = makeApp();
    web.setItem('nivora.windowState.task/t1', JSON.stringify({ keepOnTop: true, unknown: 1 }));
    expect(readWindowState(storage, 'task', 't1')).toEqual({});
    expect(saveWindowState(storage, 'sticky', 'l1', { color: 'red' })).toBe(true);
    expect(saveWindowState(storage, 'sticky', 'l1', { keepOnTop: true })).toBe(true);
    expect(readWindowState(storage, 'sticky', 'l1')).toEqual({ color: 'red', keepOnTop: true });
  });

  it('resolves geometry to the minimum and keep-on-top by role', () => {
    const { storage } = makeApp();
    saveWindowState(storage, 'task', 't1', { geometry: { x: 0, y: 0, width: 300, height: 300 } });
    expect(resolveWindowState(storage, 'task', 't1').geometry).toEqual({ x: 0, y: 0, width: 360, height: 480 });
    expect(resolveWindowState(storage, 'task', 't2').keepOnTop).toBe(false);
    saveWindowState(storage, 'compact', 'main', { keepOnTop: false });
    expect(resolveWindowState(storage, 'compact', null).keepOnTop).toBe(false);
    expect(resolveWindowState(storage, 'compact', null, { safeMode: true }).keepOnTop).toBe(true);
    expect(resolveWindowState(storage, 'capture', null).keepOnTop).toBe(true);
  });
});

describe('task routes', () => {
  it.each([
    [{ list: 'home' }, '/workspace/lists/home'],
    [{ task: 'a b/c' }, '/tasks/a%20b%2Fc'],
  ])('%o is %s', (target, path) => {
    expect(taskRouteOf(target)).toBe(path);
  });
});

describe('openers', () => {
  it('sends one open for two quick clicks, and both share its outcome', async () => {
    let finish: () => void = () => {};
    const open = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const { app } = makeApp('main', open);
    const first = openRoleWindow(app, 'task', 't1');
    const second = openRoleWindow(app, 'task', 't1');
    expect(second).toBe(first);
    finish();
    await Promise.all([first, second]);
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith('task', { id: 't1', keepOnTop: false }, { focus: true });
    // Once settled, the next click asks the host again.
    const third = openRoleWindow(app, 'task', 't1');
    finish();
    await third;
    expect(open).toHaveBeenCalledTimes(2);
  });

  it('shows a task in the main window from elsewhere, and in the panel after a safe-mode refusal', async () => {
    const sticky = makeApp('sticky');
    await expect(openTaskInPanelOrWindow(sticky.app, 'a b', 'main')).resolves.toBe('panel');
    expect(sticky.raw.platform.bus.emit).toHaveBeenCalledWith('nav:open', { path: '/tasks/a%20b' });
    const refusal = Object.assign(new Error('off'), { code: 'unsupported', nativeCode: 'safeMode' });
    const main = makeApp('main', vi.fn(async () => Promise.reject(refusal)));
    await expect(openTaskInPanelOrWindow(main.app, 't1', 'window')).resolves.toBe('panel');
    expect(main.raw.router.openTask).toHaveBeenCalledWith('t1');
  });

  it('closes the panel showing the task it moved to a window, and reports failures', async () => {
    const ok = makeApp();
    await expect(openTaskWindow(ok.app, 't1')).resolves.toBe('window');
    expect(ok.raw.router.closePanel).toHaveBeenCalled();
    const broken = makeApp('main', vi.fn(async () => Promise.reject(new Error('boom'))));
    await expect(openTaskWindow(broken.app, 't1', () => {})).resolves.toBe('failed');
    expect(broken.raw.feedback.error).toHaveBeenCalledWith({ key: 'admin.err.generic' });
  });

  // The timer's pointer opens stay unfocused; a menu or status-item choice brings it forward with its remembered pin.
  it('opens a chosen window with the focus and its remembered keep-on-top, and says so once when refused', async () => {
    const { app, raw, storage, windows } = makeApp();
    saveWindowState(storage, 'stickyNext', 'main', { keepOnTop: true });
    await openChosenWindow(app, 'timer');
    await openChosenWindow(app, 'stickyNext');
    expect(windows.open.mock.calls).toEqual([
      ['timer', { keepOnTop: true }, { focus: true }],
      ['stickyNext', { keepOnTop: true }, { focus: true }],
    ]);
    expect(raw.feedback.error).not.toHaveBeenCalled();
    const broken = makeApp('main', vi.fn(async () => Promise.reject(new Error('refused'))));
    await openChosenWindow(broken.app, 'timer', 'timer:window', () => {});
    expect(broken.raw.feedback.error).toHaveBeenCalledWith({ key: 'admin.err.generic', group: 'timer:window' });
  });

  it('remembers keep-on-top outside safe mode and snaps by role', async () => {
    const { app, storage, windows } = makeApp('sticky');
    await setWindowKeepOnTop(app, 'stickyTask', 't1', true);
    await setWindowKeepOnTop(app, 'stickyTask', 't2', true, { safeMode: true });
    expect(readWindowState(storage, 'stickyTask', 't1')).toEqual({ keepOnTop: true });
    expect(readWindowState(storage, 'stickyTask', 't2')).toEqual({});
    expect(windows.setAlwaysOnTop).toHaveBeenCalledTimes(2);
    await expect(snapWindowBySpec(app, 'task')).resolves.toBeNull();
    await expect(snapWindowBySpec(app, 'compact')).resolves.toBe('left');
    expect(windows.snapToEdge).toHaveBeenCalledWith('snap', true);
  });

  // Paths that would leave the app's own routes.
  it.each([
    ['/tasks/abc', true],
    ['//evil.example', false],
    ['/a\\b', false],
    ['/javascript:alert(1)', false],
    ['/HTTPS:x', false],
    ['tasks', false],
    [5, false],
  ])('relays %s: %s', (path, ok) => {
    expect(isRelayablePath(path)).toBe(ok);
  });

  it('opens relayed paths in the main window and brings it forward; other windows do not relay', async () => {
    const { app, raw, handlers, windows } = makeApp();
    relayNavOpen(app, () => {});
    handlers['nav:open']?.({ path: '//x' });
    handlers['nav:open']?.({ path: '/tasks/abc' });
    await vi.waitFor(() => expect(windows.open).toHaveBeenCalledWith('main', {}, { focus: true }));
    expect(raw.router.openPath).toHaveBeenCalledTimes(1);
    const sticky = makeApp('sticky');
    relayNavOpen(sticky.app);
    expect(sticky.raw.platform.bus.on).not.toHaveBeenCalled();
  });
});
