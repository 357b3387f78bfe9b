// What a window tells the user about sync: banners, the toast after a
// failure clears, screen-reader announcements and the UI store fields.
import { describe, expect, it, vi } from 'vitest';
import { createSyncBanners } from './sync-banners';
import { createSyncAnnouncer } from './sync-announcer';
import { bindSyncStatusToUi } from './bind-sync-ui';
import { createSyncStatusStore } from './sync-status-store';
import { unboundSyncStatus, type SyncState, type SyncStatus } from './sync-status';
import { heldReplicaOverlay, readHeldReplica } from './held-replica';

function bannerLog() {
  const shown = new Map<string, { key: string; params?: object; action?: { run: () => void } | null }>();
  const toasts: string[] = [];
  return {
    shown, toasts,
    feedback: {
      banner: (kind: string, message: { key: string; params?: object; action?: { labelKey: string; run: () => void } | null }) => void shown.set(kind, message),
      clearBanner: (kind: string) => void shown.delete(kind),
      toast: (t: { key: string }) => toasts.push(t.key),
    },
  };
}

describe('createSyncBanners', () => {
  it('shows offline only while offline', () => {
    const log = bannerLog();
    const banners = createSyncBanners({ feedback: log.feedback, sourceName: () => 'Home', retry: async () => ({ ok: true }) });
    banners.update({ state: 'offline', failures: 1 });
    expect(log.shown.get('offline')?.key).toBe('banner.offline');
    banners.update({ state: 'syncing', failures: 1 });
    expect(log.shown.has('offline')).toBe(true);
    banners.update({ state: 'pending', failures: 0 });
    expect(log.shown.has('offline')).toBe(false);
  });

  // The threshold is two failures; one failure of the user's own retry is enough.
  it.each([
    ['one failure', [{ state: 'error', failures: 1 }], false],
    ['a second failure', [{ state: 'error', failures: 1 }, { state: 'syncing', failures: 1 }, { state: 'error', failures: 2 }], true],
    ['one failed manual run', [{ state: 'error', failures: 1, manual: true }], true],
  ])('after %s shows sync failed: %s', (_label, steps, shown) => {
    const log = bannerLog();
    const banners = createSyncBanners({ feedback: log.feedback, sourceName: () => 'Home', retry: async () => ({ ok: true }) });
    for (const step of steps) banners.update(step);
    expect(log.shown.has('syncFailed')).toBe(shown);
  });

  it('shows the failure after its own Try again fails, and confirms with a toast once synced', async () => {
    const log = bannerLog();
    const retry = vi.fn(async () => ({ ok: false }));
    const banners = createSyncBanners({ feedback: log.feedback, sourceName: () => 'Home', retry });
    banners.update({ state: 'error', failures: 2 });
    expect(log.shown.get('syncFailed')).toMatchObject({ key: 'banner.syncErrorSrc', params: { source: 'Home' } });
    log.shown.get('syncFailed')?.action?.run();
    await vi.waitFor(() => expect(retry).toHaveBeenCalled());
    banners.update({ state: 'pending', failures: 0 });
    expect([log.shown.has('syncFailed'), log.toasts]).toEqual([false, []]);
    banners.update({ state: 'error', failures: 1, manual: true });
    banners.update({ state: 'syncing', failures: 1 });
    banners.update({ state: 'synced', failures: 0 });
    expect([log.shown.has('syncFailed'), log.toasts]).toEqual([false, ['sync.synced']]);
  });
});

describe('createSyncAnnouncer', () => {
  it('announces problems once each and the recovery after one', () => {
    const said: string[] = [];
    const announce = createSyncAnnouncer({ announce: (t) => said.push(t), text: (key, params) => (params ? `${key}(${params.status})` : key) });
    for (const state of ['offline', 'offline', 'syncing', 'error', 'synced', 'synced', 'local', 'signin', 'pending']) announce(state);
    expect(said).toEqual(['sync.statusAnnounce(sync.error)', 'sync.statusAnnounce(sync.synced)', 'sync.statusAnnounce(sync.signIn)']);
  });
});

const snap = (state: SyncState, pending = 0): SyncStatus => ({ ...unboundSyncStatus, state, pending, lastSyncedAt: 1 });

describe('bindSyncStatusToUi', () => {
  function ui() {
    let fields: { sync?: string; pending?: number; firstSync?: boolean } = { sync: 'synced', pending: 0 };
    const patches: object[] = [];
    return { patches, port: { get: () => fields, patch: (p: typeof fields) => void (patches.push(p), (fields = { ...fields, ...p })) } };
  }

  it('maps the status into the UI store, patching only on a change, and prompts on entering signin', () => {
    const status = createSyncStatusStore(snap('synced'));
    const u = ui();
    const prompt = vi.fn();
    const binding = bindSyncStatusToUi({ status, ui: u.port, prompt });
    status.reset(snap('first-sync'));
    status.reset({ ...snap('first-sync'), done: 4 });
    status.reset(snap('pending', 2));
    status.reset(snap('signin', 2));
    status.reset(unboundSyncStatus);
    expect(u.patches).toEqual([
      { sync: 'synced', pending: 0, firstSync: false },
      { sync: 'syncing', pending: 0, firstSync: true },
      { sync: 'pending', pending: 2, firstSync: false },
      { sync: 'signin', pending: 2, firstSync: false },
    ]);
    expect(prompt).toHaveBeenCalledTimes(1);
    status.reset(snap('signin'));
    binding.reapply(true);
    expect(prompt).toHaveBeenCalledTimes(2);
  });
});

describe('held replica overlay', () => {
  it.each([
    [{ pending: 3, email: 'a@x.io' }, { email: 'a@x.io', pending: 3 }],
    [{ pending: 2, email: null }, { email: null, pending: 2 }],
  ])('reads back what it wrote', (held, read) => {
    expect(readHeldReplica(heldReplicaOverlay(held))).toEqual(read);
  });
  it.each([[{ type: 'signIn' }], [null], [{ type: 'heldReplica', pending: 'x' }]])('reads %j as nothing held or a zero count', (overlay) => {
    const read = readHeldReplica(overlay);
    expect(read === null || read.pending === 0).toBe(true);
  });
});
