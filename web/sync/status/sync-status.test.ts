import { describe, expect, it } from 'vitest';
import { initialSyncStatus, reduceSyncStatus, syncStates, unboundSyncStatus, type SyncEvent, type SyncState, type SyncStatus } from './sync-status';
import { syncStatusFromWire } from './sync-status-wire';
import { createSyncStatusStore } from './sync-status-store';

const bound = (state: SyncState, patch: Partial<SyncStatus> = {}): SyncStatus => ({ ...unboundSyncStatus, lastSyncedAt: 1000, state, ...patch });
const progress = { phase: 'pull', done: 3, total: 9 } as const;
const cleared = { phase: null, done: 0, total: 0 } as const;

describe('initialSyncStatus', () => {
  it.each([
    ['unbound', false, 5, 3, 'local'],
    ['never synced', true, null, 0, 'first-sync'],
    ['synced with work left', true, 5, 2, 'pending'],
    ['synced and clean', true, 5, 0, 'synced'],
  ] as const)('%s', (_label, isBound, last, pending, state) => {
    expect(initialSyncStatus(isBound, last, pending).state).toBe(state);
  });
});

describe('reduceSyncStatus', () => {
  // Every accepted row of the machine, and the states each event must leave alone.
  it.each<[string, SyncStatus, SyncEvent, Partial<SyncStatus>]>([
    ['start after a sync', bound('synced'), { type: 'start', at: 7, manual: true }, { state: 'syncing', lastTriedAt: 7, manual: true, nextTryAt: null }],
    ['start before any sync', bound('offline', { lastSyncedAt: null, nextTryAt: 99 }), { type: 'start', at: 7, manual: false }, { state: 'first-sync', nextTryAt: null }],
    ['progress while syncing', bound('syncing'), { type: 'progress', ...progress }, progress],
    ['progress in the first sync', bound('first-sync'), { type: 'progress', ...progress }, progress],
    ['ok with work left', bound('syncing', { failures: 2, cause: 'network', slow: true, ...progress }), { type: 'ok', at: 9, pending: 2, nextTryAt: 50 },
      { state: 'pending', pending: 2, lastSyncedAt: 9, nextTryAt: 50, failures: 0, cause: null, slow: false, ...cleared }],
    ['ok clean', bound('error'), { type: 'ok', at: 9, pending: 0, nextTryAt: 50 }, { state: 'synced' }],
    ['fail network', bound('syncing', progress), { type: 'fail', cause: 'network', nextTryAt: 40 }, { state: 'offline', failures: 1, cause: 'network', nextTryAt: 40, ...cleared }],
    ['fail http', bound('syncing'), { type: 'fail', cause: 'http', nextTryAt: 40 }, { state: 'error', cause: 'http' }],
    ['fail parse', bound('syncing'), { type: 'fail', cause: 'parse', nextTryAt: 40 }, { state: 'error', cause: 'parse' }],
    ['fail auth drops the next try', bound('syncing'), { type: 'fail', cause: 'auth', nextTryAt: 40 }, { state: 'signin', nextTryAt: null }],
    ['local write on synced', bound('synced'), { type: 'localWrite', pending: 3 }, { state: 'pending', pending: 3 }],
    ['local write elsewhere sets only the count', bound('offline'), { type: 'localWrite', pending: 3 }, { state: 'offline', pending: 3 }],
    ['auth invalid', bound('syncing', progress), { type: 'authInvalid' }, { state: 'signin', cause: 'auth', nextTryAt: null, ...cleared }],
    ['signed in', bound('signin', { failures: 3, cause: 'auth' }), { type: 'signedIn', at: 11 }, { state: 'syncing', failures: 0, cause: null, manual: false, lastTriedAt: 11 }],
    ['slow', bound('first-sync'), { type: 'slow' }, { slow: true }],
    ['continue after slow', bound('first-sync', { slow: true }), { type: 'continueWithoutWaiting' }, { continued: true }],
  ])('%s', (_label, before, event, expected) => {
    expect(reduceSyncStatus(before, event)).toMatchObject(expected);
  });

  it.each<[string, SyncStatus, SyncEvent]>([
    ['start while syncing', bound('syncing'), { type: 'start', at: 1, manual: true }],
    ['start while signed out', bound('signin'), { type: 'start', at: 1, manual: true }],
    ['progress when synced', bound('synced'), { type: 'progress', ...progress }],
    ['clean local write on synced', bound('synced'), { type: 'localWrite', pending: 0 }],
    ['auth invalid twice', bound('signin'), { type: 'authInvalid' }],
    ['signed in when not signed out', bound('offline'), { type: 'signedIn', at: 1 }],
    ['slow after the first sync', bound('syncing'), { type: 'slow' }],
    ['continue before slow', bound('first-sync'), { type: 'continueWithoutWaiting' }],
    ['ok while unbound', unboundSyncStatus, { type: 'ok', at: 1, pending: 0, nextTryAt: null }],
    ['fail while unbound', unboundSyncStatus, { type: 'fail', cause: 'network', nextTryAt: null }],
  ])('ignores %s', (_label, before, event) => {
    expect(reduceSyncStatus(before, event)).toBe(before);
  });

  it.each([unboundSyncStatus, bound('synced')])('refuses an unknown event or cause in state %#', (before) => {
    expect(() => reduceSyncStatus(before, { type: 'busy' } as unknown as SyncEvent)).toThrow('unknown sync event busy');
    expect(() => reduceSyncStatus(before, { type: 'fail', cause: 'disk', nextTryAt: null } as unknown as SyncEvent)).toThrow('unknown sync failure disk');
  });
});

describe('status store', () => {
  it('tells listeners the new and previous snapshot and answers whether an event was taken', () => {
    const store = createSyncStatusStore(bound('synced'));
    const seen: [SyncState, SyncState][] = [];
    store.subscribe((next, prev) => seen.push([next.state, prev.state]));
    expect(store.dispatch({ type: 'slow' })).toBe(false);
    expect(store.dispatch({ type: 'localWrite', pending: 1 })).toBe(true);
    expect(seen).toEqual([['pending', 'synced']]);
  });
});

describe('syncStatusWire', () => {
  const valid = bound('pending', { pending: 2 });
  it('reads every state it may carry', () => {
    for (const state of syncStates) expect(syncStatusFromWire({ ...valid, state })).toEqual({ ...valid, state });
  });
  it.each([
    ['an unknown state', { ...valid, state: 'busy' }],
    ['a count that is not finite', { ...valid, pending: Infinity }],
    ['a missing field', { ...valid, continued: undefined }],
    ['an unknown cause', { ...valid, cause: 'disk' }],
    ['not an object', 'synced'],
  ])('ignores %s', (_label, payload) => {
    expect(syncStatusFromWire(payload)).toBeNull();
  });
});
