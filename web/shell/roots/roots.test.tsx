// @vitest-environment jsdom
// The window roots on a real store: the main window's start-up decision and
// the host of every other window.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../app/AppRoot';
import type { WriteOp } from '../../commands/store-shapes';
import { appsOnStore } from '../../app/testing/app-on-store';
import { afterSyncStatus, MainWindowRoot, type FirstSyncWatch } from './MainWindowRoot';
import { SecondaryWindowHost } from './SecondaryWindowHost';

afterEach(cleanup);

const defaultList: WriteOp[] = [{ kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } }];

function Wizard() {
  return <p>wizard</p>;
}

describe('the main window root', () => {
  const store = appsOnStore();

  it('opens onboarding on an automatic start of a fresh profile, and shows the shell without a wizard', async () => {
    const first = await store.open(defaultList);
    first.app.ui.patch({ onb: { start: 'auto' } });
    render(<AppRoot container={first.app}><MainWindowRoot wizard={Wizard} /></AppRoot>);
    expect(await screen.findByText('wizard')).toBeTruthy();
    expect(first.app.ui.get().onb).toEqual({ step: 'language' });
    cleanup();

    const second = await store.open(defaultList);
    second.app.ui.patch({ onb: { start: 'auto' } });
    render(<AppRoot container={second.app}><MainWindowRoot /></AppRoot>);
    expect(await screen.findByRole('navigation', { name: 'Main navigation' })).toBeTruthy();
  });

  it('never onboards a store that holds a task', async () => {
    const { app } = await store.open([...defaultList, { kind: 'task.insert', row: { id: 't', listId: 'home', title: 'Task', order: 0 } }]);
    app.ui.patch({ onb: { start: 'auto' } });
    render(<AppRoot container={app}><MainWindowRoot wizard={Wizard} /></AppRoot>);
    expect(await screen.findByRole('navigation', { name: 'Main navigation' })).toBeTruthy();
    expect(screen.queryByText('wizard')).toBeNull();
  });

  it('waits for an online source\'s first sync with the shell shown, then decides again', async () => {
    const { app } = await store.open(defaultList);
    app.ui.patch({ onb: { start: 'auto' } });
    let status = { state: 'syncing', lastSyncAt: null as string | null };
    const listeners = new Set<() => void>();
    const sync: FirstSyncWatch = { get: () => status, subscribe: (l) => (listeners.add(l), () => void listeners.delete(l)) };
    const decide = vi.fn();
    const deps = {
      storeInitialisedAt: async () => null, settledRecords: async () => (decide(), { tasks: [], projects: [], lists: [] }),
      storage: { keys: () => [] }, safeMode: false, sourceKind: 'online', lastSyncAt: () => status.lastSyncAt,
    };
    render(<AppRoot container={app}><MainWindowRoot wizard={Wizard} sync={sync} deps={deps} /></AppRoot>);
    expect(await screen.findByRole('navigation', { name: 'Main navigation' })).toBeTruthy();
    expect(decide).toHaveBeenCalledTimes(1);
    status = { state: 'synced', lastSyncAt: '2026-01-01T00:00:00Z' };
    act(() => listeners.forEach((l) => l()));
    expect(await screen.findByText('wizard')).toBeTruthy();
    expect(decide).toHaveBeenCalledTimes(2);
  });

  it.each([
    [{ state: 'offline', lastSyncAt: null }, 'done'],
    [{ state: 'error', lastSyncAt: null }, 'done'],
    [{ state: 'syncing', lastSyncAt: null, continued: true }, 'done'],
    [{ state: 'syncing', lastSyncAt: null }, 'awaitSync'],
    [{ state: 'offline', lastSyncAt: 'x' }, 'deciding'],
  ])('a wait for the first sync given %o goes to %s', (status, next) => {
    expect(afterSyncStatus(status)).toBe(next);
  });
});

describe('the secondary window host', () => {
  const store = appsOnStore();

  it('shows the role screen with its instance once the data loaded', async () => {
    const { app } = await store.open(defaultList);
    const Screen = ({ role, instance }: { role: string; instance: string | null }) => <button data-window-primary>{role} {instance}</button>;
    render(<AppRoot container={app}><SecondaryWindowHost role="sticky" instance="home" screen={Screen} /></AppRoot>);
    const button = await screen.findByRole('button', { name: 'sticky home' });
    expect(document.activeElement).toBe(button);
  });

  it('shows the crash card when the data cannot load; its action brings the main window forward', async () => {
    const { app } = await store.open(defaultList);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(app.readModel.store, 'getState').mockReturnValue({ ...app.readModel.store.getState(), loaded: false });
    vi.spyOn(app.readModel, 'load').mockRejectedValue(new Error('no data'));
    const focus = vi.spyOn(app.platform.windows, 'focus').mockResolvedValue(undefined);
    render(<AppRoot container={app}><SecondaryWindowHost role="task" instance="t1" /></AppRoot>);
    const open = await screen.findByRole('button', { name: 'Open main window' });
    expect(screen.getByRole('alert', { name: 'Something went wrong' })).toBeTruthy();
    act(() => open.click());
    expect(focus).toHaveBeenCalledWith('main');
  });

  it('binds the window keys: Ctrl+W closes the window and F6 moves between its regions', async () => {
    const { app } = await store.open(defaultList);
    const close = vi.spyOn(app.platform.windows, 'close').mockResolvedValue(undefined);
    const Screen = () => (
      <div className="win">
        <div className="win-bar"><button>Bar</button></div>
        <div className="win-body"><button data-window-primary>Body</button></div>
      </div>
    );
    render(<AppRoot container={app}><SecondaryWindowHost role="sticky" instance="home" screen={Screen} /></AppRoot>);
    const body = await screen.findByRole('button', { name: 'Body' });
    act(() => void fireEvent.keyDown(body, { key: 'F6', code: 'F6' }));
    expect(document.activeElement?.closest('.win-bar, .win-body')?.className).not.toBe('win-body');
    act(() => void fireEvent.keyDown(document.activeElement ?? body, { key: 'w', code: 'KeyW', ctrlKey: true }));
    expect(close).toHaveBeenCalledTimes(1);
  });

  it('renders nothing for a role that is not a secondary window', async () => {
    const { app } = await store.open(defaultList);
    const { container } = render(<AppRoot container={app}><SecondaryWindowHost role="main" /></AppRoot>);
    expect(container.innerHTML).toBe('');
  });
});
