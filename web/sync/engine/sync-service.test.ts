// app.sync across two windows over a real broadcast channel: the main window
// mounts an engine and publishes; another window shows what arrives.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { createBus } from '../../app/bridge/bus';
import { createStateStore } from '../../store/state-store';
import { createSyncStatusStore } from '../status/sync-status-store';
import { unboundSyncStatus, type SyncStatus } from '../status/sync-status';
import { createSyncService, type MountedEngine } from './sync-service';

const opened: { close(): void }[] = [];
afterEach(() => {
  for (const o of opened.splice(0)) o.close();
});

function windowOf(role: string) {
  const bus = createBus({ origin: role, channel: new BroadcastChannel('sync-service-test') });
  opened.push(bus);
  const data = createStateStore({ version: 0 });
  let online: (() => void) | null = null;
  const service = createSyncService({
    role, bus, data,
    onConnectivity: (listener) => {
      online = listener;
      return () => void (online = null);
    },
  });
  return { bus, data, service, goOnline: () => online?.() };
}

function fakeEngine(initial: SyncStatus) {
  const status = createSyncStatusStore(initial);
  return {
    status,
    start: vi.fn(async () => undefined),
    stop: vi.fn(),
    syncNow: vi.fn(async () => ({ ok: true as const })),
    localWrite: vi.fn(async () => undefined),
    connectivityHint: vi.fn(),
    continueWithoutWaiting: vi.fn(),
    signedIn: vi.fn(async () => ({ ok: true as const })),
    pendingCount: vi.fn(async () => 4),
  } satisfies MountedEngine;
}

const synced: SyncStatus = { ...unboundSyncStatus, state: 'synced', lastSyncedAt: 5 };

describe('createSyncService', () => {
  it('mirrors the main window status into another window and ignores a bad payload', async () => {
    const main = windowOf('main');
    const other = windowOf('task');
    const engine = fakeEngine(synced);
    main.service.mount(engine);
    await vi.waitFor(() => expect(other.service.snapshot().state).toBe('synced'));
    engine.status.dispatch({ type: 'localWrite', pending: 2 });
    await vi.waitFor(() => expect(other.service.status()).toMatchObject({ state: 'pending', pending: 2 }));
    main.bus.emit('sync:status', { ...synced, state: 'busy' });
    main.bus.emit('sync:status', { ...synced, pending: 9 });
    await vi.waitFor(() => expect(other.service.snapshot().pending).toBe(9));
    expect(other.service.snapshot().state).toBe('synced');
  });

  it('feeds the engine in the main window only, and undoes it all on unmount', async () => {
    const main = windowOf('main');
    const other = windowOf('task');
    const engine = fakeEngine(synced);
    expect(other.service.mount(fakeEngine(synced))).toBeTypeOf('function');
    const unmount = main.service.mount(engine);
    expect(engine.start).toHaveBeenCalledTimes(1);
    main.data.setState({ version: 1 });
    other.bus.emit('data:changed', { entities: ['task'] });
    main.goOnline();
    await vi.waitFor(() => expect(engine.localWrite).toHaveBeenCalledTimes(2));
    expect(engine.connectivityHint).toHaveBeenCalledTimes(1);
    expect(await main.service.pendingCount()).toBe(4);
    unmount();
    expect(engine.stop).toHaveBeenCalled();
    main.data.setState({ version: 2 });
    main.goOnline();
    expect([engine.localWrite.mock.calls.length, engine.connectivityHint.mock.calls.length]).toEqual([2, 1]);
    expect(await main.service.syncNow()).toEqual({ ok: false, cause: 'network' });
    expect(await main.service.signedIn()).toEqual({ ok: false, cause: 'auth' });
    expect(await main.service.pendingCount()).toBe(0);
  });

  it('hands sign-in to the hook only while the status asks for it', async () => {
    const main = windowOf('main');
    const engine = fakeEngine(synced);
    const hook = vi.fn(async () => ({ ok: false as const, cause: 'auth' as const }));
    main.service.mount(engine, { signedIn: hook });
    expect(await main.service.signedIn()).toEqual({ ok: true });
    engine.status.dispatch({ type: 'authInvalid' });
    expect(await main.service.signedIn()).toEqual({ ok: false, cause: 'auth' });
    expect([hook.mock.calls.length, engine.signedIn.mock.calls.length]).toEqual([1, 0]);
  });

  it('hands sign-in to the hook while a run is under way, which may fail with the old tokens', async () => {
    const main = windowOf('main');
    const engine = fakeEngine(synced);
    const hook = vi.fn(async () => ({ ok: true as const }));
    main.service.mount(engine, { signedIn: hook });
    engine.status.dispatch({ type: 'start', at: 6, manual: false });
    expect(main.service.snapshot().state).toBe('syncing');
    expect(await main.service.signedIn()).toEqual({ ok: true });
    expect(hook).toHaveBeenCalledTimes(1);
  });
});
