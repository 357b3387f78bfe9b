// The first-sync view and its progress model.
import { describe, expect, it, vi } from 'vitest';
import { createFirstSyncProgress, emptyFirstSyncView as empty, firstSyncPanel, firstSyncRatio, type SyncStatus } from './first-sync';

const first = (over: Partial<SyncStatus> = {}): SyncStatus => ({ state: 'first-sync', lastSyncAt: null, done: 40, total: 200, ...over });

describe('firstSyncRatio', () => {
  it.each<[number, number, number | null]>([
    [40, 200, 0.2], [0, 0, null], [5, Number.NaN, null], [-3, 10, 0], [199, 200, 0.99], [200, 200, 1], [250, 200, 1], [1, 3, 0.33],
  ])('%d of %d → %s', (done, total, ratio) => expect(firstSyncRatio(done, total)).toBe(ratio));
});

describe('firstSyncPanel', () => {
  it.each<[string, SyncStatus, boolean, boolean, Partial<typeof empty> | null]>([
    ['a source that synced once', first({ lastSyncAt: 'x' }), true, false, null],
    ['a device source', { state: 'local', lastSyncAt: null }, true, false, null],
    ['a first sync with an empty store blocks', first(), true, false, { panel: 'sync', blocks: true, done: 40, total: 200, ratio: 0.2 }],
    ['a first sync with no total counts', first({ total: 0 }), true, false, { panel: 'sync', blocks: true, counting: true, done: 40 }],
    ['a slow first sync may be continued', first({ slow: true }), true, false, { panel: 'sync', blocks: true, slow: true, canContinue: true, done: 40, total: 200, ratio: 0.2 }],
    ['a continued first sync streams with skeletons', first(), true, true, { streaming: true, skeletons: true, done: 40, total: 200, ratio: 0.2 }],
    ['a first sync over local data shows nothing', first(), false, false, null],
    ['offline', { state: 'offline', lastSyncAt: null, nextTryAt: 't' }, true, false, { panel: 'offline', canContinue: true, nextTryAt: 't' }],
    ['offline, continued', { state: 'offline', lastSyncAt: null }, true, true, null],
    ['failed', { state: 'error', lastSyncAt: null }, true, false, { panel: 'failed', canContinue: true }],
  ])('%s', (_, status, show, continued, expected) => {
    expect(firstSyncPanel(status, show, continued)).toEqual(expected === null ? empty : { ...empty, ...expected });
  });
});

function observable<T>(value: T) {
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    set(next: T) {
      value = next;
      listeners.forEach((l) => l());
    },
    subscribe: (l: () => void) => (listeners.add(l), () => void listeners.delete(l)),
  };
}

describe('createFirstSyncProgress', () => {
  it('continues an offline first sync here without the sync service, and clears that after a sync', () => {
    const status = observable<SyncStatus>({ state: 'offline', lastSyncAt: null });
    const continueSync = vi.fn();
    const progress = createFirstSyncProgress({ status, localEmpty: observable(true), continueSync });
    const seen = vi.fn();
    progress.subscribe(seen);
    expect(progress.getView().panel).toBe('offline');
    progress.continueWithoutWaiting();
    expect(progress.getView()).toEqual(empty);
    expect(continueSync).not.toHaveBeenCalled();
    status.set({ state: 'synced', lastSyncAt: 'x' });
    status.set({ state: 'offline', lastSyncAt: null });
    expect(progress.getView().panel).toBe('offline');
    expect(seen).toHaveBeenCalledTimes(2);
    progress.dispose();
  });

  it('asks the sync service to continue a running first sync, and notifies only on a change', () => {
    const status = observable<SyncStatus>(first());
    const localEmpty = observable(true);
    const continueSync = vi.fn();
    const progress = createFirstSyncProgress({ status, localEmpty, continueSync });
    const seen = vi.fn();
    progress.subscribe(seen);
    progress.continueWithoutWaiting();
    expect(continueSync).toHaveBeenCalledTimes(1);
    status.set(first());
    expect(seen).not.toHaveBeenCalled();
    localEmpty.set(false);
    expect(progress.getView()).toEqual(empty);
    expect(seen).toHaveBeenCalledTimes(1);
    progress.dispose();
  });
});
