// The popover's status panel for every sync state, and its action row.
import { describe, expect, it } from 'vitest';
import { syncPanelAction, syncStatusCallout } from './sync-status-panel';

const facts = { pending: 3, done: 57, total: 58, lastSynced: '09:41', source: 'Server “Home”' };

describe('syncStatusCallout', () => {
  it.each([
    ['local', 'neutral', 'data.device', null, 'source.deviceOnly'],
    ['synced', 'success', 'sync.synced', 'sync.synced', 'sync.lastSynced'],
    ['syncing', 'neutral', 'sync.syncing', 'sync.syncing', 'sync.syncingBody'],
    ['first-sync', 'neutral', 'sync.syncing', 'sync.syncing', 'sync.firstSync'],
    ['pending', 'warning', 'sync.pending', 'sync.pendingN', 'sync.pendingBody'],
    ['offline', 'warning', 'sync.offline', 'sync.offline', 'sync.offlineBody'],
    ['error', 'danger', 'sync.error', 'sync.error', 'sync.errorBodySrc'],
    ['signin', 'warning', 'acct.signIn', 'sync.signIn', 'sync.signInBody'],
  ])('%s', (state, tone, icon, title, text) => {
    const callout = syncStatusCallout({ state, ...facts });
    expect(callout).toMatchObject({ tone, icon, text: { key: text } });
    expect(callout.title?.key ?? null).toBe(title);
  });

  it('names the source that failed and counts the pending changes', () => {
    expect(syncStatusCallout({ state: 'error', ...facts }).text.params).toEqual({ source: 'Server “Home”' });
    expect(syncStatusCallout({ state: 'pending', ...facts }).title?.params).toEqual({ n: 3 });
    expect(syncStatusCallout({ state: 'first-sync', ...facts }).text.params).toEqual({ done: 57, total: 58 });
  });

  it('refuses a state outside the table', () => {
    expect(() => syncStatusCallout({ state: 'paused', ...facts })).toThrow('unknown sync state paused');
  });
});

describe('syncPanelAction', () => {
  it.each([
    ['local', { kind: 'none' }],
    ['signin', { kind: 'signIn' }],
    ['offline', { kind: 'syncNow', disabled: true, reasonKey: 'pal.offline' }],
    ['syncing', { kind: 'syncNow', disabled: true, reasonKey: null }],
    ['first-sync', { kind: 'syncNow', disabled: true, reasonKey: null }],
    ['pending', { kind: 'syncNow', disabled: false, reasonKey: null }],
    ['error', { kind: 'syncNow', disabled: false, reasonKey: null }],
  ])('%s', (state, action) => {
    expect(syncPanelAction(state)).toEqual(action);
  });
});
