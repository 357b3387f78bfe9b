import { describe, expect, it, vi } from 'vitest';
import { createDeviceStorage } from '../../store/device-storage';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { fakeClock } from '../testing-clock';
import { createKeepDataCountdown } from './keep-data-countdown';
import { createMergeFlow, type MergeResult } from './merge-flow';
import { chooseOnlineData, localSyncTargetName } from './online-choice';
import { ONLINE_WELCOME_KEY, readOnlineWelcome, writeOnlineWelcome } from './online-welcome';
import { countUnsyncedWork, takeAccountDeletedToast, takeSignedOutToast } from './sign-out-notes';
import { holdsNonSampleData, serverConnectState, shouldOfferOnline } from './source-flows';
import type { SourceSwitcher, SwitcherPhase, SwitcherState } from './source-ports';
import { unreachableWatcherOf, unsyncedWorkCheck } from './source-watch';

const NOW = Date.parse('2026-05-04T10:00:00.000Z');
const MIN = 60_000;

function deviceStorage() {
  const web = memoryWebStorage();
  return { web, storage: createDeviceStorage(() => web, () => {}) };
}

function fakeSwitcher(phase: SwitcherPhase = 'closed', afterAccept: SwitcherPhase = 'reloading') {
  let state: SwitcherState = { phase, target: null };
  const listeners = new Set<() => void>();
  const set = (next: SwitcherState) => {
    state = next;
    for (const l of listeners) l();
  };
  const switcher: SourceSwitcher & { set: typeof set } = {
    set,
    get: () => state,
    subscribe: (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    open: vi.fn((source) => set({ phase: 'confirm', target: { id: source.id } })),
    accept: vi.fn(async () => set({ ...state, phase: afterAccept })),
    cancel: vi.fn(() => set({ phase: 'closed', target: null })),
    retry: vi.fn(),
  };
  return switcher;
}

describe('the welcome record', () => {
  const at = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();
  // The window is 30 minutes back and one minute ahead of the clock.
  it.each([
    ['a fresh record', { sourceId: 'online', merge: true, at: at(-MIN) }, true],
    ['one exactly 30 minutes old', { sourceId: 'online', merge: false, at: at(-30 * MIN) }, true],
    ['one 31 minutes old', { sourceId: 'online', merge: true, at: at(-31 * MIN) }, false],
    ['one 59 s ahead', { sourceId: 'online', merge: true, at: at(59_000) }, true],
    ['one 2 minutes ahead', { sourceId: 'online', merge: true, at: at(2 * MIN) }, false],
    ['one of another source', { sourceId: 'ds_abc', merge: true, at: at(0) }, false],
    ['one with an unreadable time', { sourceId: 'online', merge: true, at: 'yesterday' }, false],
    ['one with an empty source', { sourceId: '', merge: true, at: at(0) }, false],
    ['one without merge', { sourceId: 'online', at: at(0) }, false],
  ])('reads %s', (_label, record, valid) => {
    const { web, storage } = deviceStorage();
    web.setItem(ONLINE_WELCOME_KEY, JSON.stringify(record));
    expect(readOnlineWelcome(storage, 'online', new Date(NOW))).toEqual(valid ? record : null);
  });

  it('reads text that is not JSON as no record', () => {
    const { web, storage } = deviceStorage();
    web.setItem(ONLINE_WELCOME_KEY, '{"sourceId":');
    expect(readOnlineWelcome(storage, 'online', new Date(NOW))).toBeNull();
  });

  it('says when the record could not be written', () => {
    const { web, storage } = deviceStorage();
    web.setItem = () => {
      throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
    };
    expect(writeOnlineWelcome(storage, { sourceId: 'online', merge: false, at: new Date(NOW).toISOString() })).toBe(false);
  });
});

describe('the keep-data countdown', () => {
  function countdown() {
    const clock = fakeClock(NOW);
    const onConfirm = vi.fn();
    return { clock, onConfirm, c: createKeepDataCountdown({ clock, onConfirm }) };
  }

  it('confirms "online" by the countdown after ten ticks, not before', () => {
    const { clock, onConfirm, c } = countdown();
    clock.advance(9000);
    expect(c.get()).toEqual({ choice: 'online', remaining: 1, confirmed: null, by: null });
    clock.advance(1000);
    expect(c.get()).toEqual({ choice: 'online', remaining: 0, confirmed: 'online', by: 'countdown' });
    expect(onConfirm).toHaveBeenCalledWith('online', 'countdown');
    expect(clock.pendingCount()).toBe(0);
  });

  it('confirms "stay" by the countdown when it was chosen with 3 seconds left', () => {
    const { clock, onConfirm, c } = countdown();
    clock.advance(7000);
    c.select('stay');
    clock.advance(3000);
    expect(onConfirm.mock.calls).toEqual([['stay', 'countdown']]);
  });

  it('confirms once, whatever comes after', () => {
    const { clock, onConfirm, c } = countdown();
    c.accept();
    c.accept('stay');
    c.cancel();
    clock.advance(20_000);
    expect(onConfirm.mock.calls).toEqual([['online', 'person']]);
    expect(c.get().confirmed).toBe('online');
  });

  it('confirms "stay" by the person on cancel', () => {
    const { onConfirm, c } = countdown();
    c.cancel();
    expect(onConfirm.mock.calls).toEqual([['stay', 'person']]);
  });
});

describe('the merge flow', () => {
  it('keeps its totals across a failure and a retry', async () => {
    const answers: MergeResult[] = [
      { ok: false, reason: 'offline', uploaded: 4, downloaded: 0 },
      { ok: true, uploaded: 0, downloaded: 2 },
    ];
    const onSettled = vi.fn();
    const flow = createMergeFlow({ run: async () => answers.shift() as MergeResult, onSettled });
    await flow.run('both');
    expect(flow.get()).toEqual({ phase: 'failed', choice: 'both', reason: 'offline' });
    expect(onSettled).not.toHaveBeenCalled();
    await flow.retry();
    expect(flow.get()).toEqual({ phase: 'done', choice: 'both', uploaded: 4, downloaded: 2 });
    expect(onSettled.mock.calls).toEqual([['both']]);
  });

  it('counts a thrown merge as failed and ignores a second run while working', async () => {
    let fail: (e: Error) => void = () => {};
    const run = vi.fn(() => new Promise<MergeResult>((_, reject) => { fail = reject; }));
    const flow = createMergeFlow({ run, onSettled: vi.fn() });
    const first = flow.run('upload');
    await flow.run('download');
    fail(new Error('socket closed'));
    await first;
    expect(run).toHaveBeenCalledTimes(1);
    expect(flow.get()).toEqual({ phase: 'failed', choice: 'upload', reason: 'failed' });
  });

  it('settles "separate" at once without copying', async () => {
    const run = vi.fn();
    const onSettled = vi.fn();
    const flow = createMergeFlow({ run, onSettled });
    await flow.run('separate');
    expect([run.mock.calls.length, onSettled.mock.calls, flow.get()]).toEqual([0, [['separate']], { phase: 'choose' }]);
  });
});

describe('choosing the online data', () => {
  const online = { id: 'online', kind: 'online' as const, label: '', url: null };

  it.each([
    ['reloading', 'reloading', true],
    ['unreachable', 'unreachable', true],
    ['syncing', 'failed', false],
  ] as const)('gives %s as %s', async (after, outcome, kept) => {
    const { storage } = deviceStorage();
    const switcher = fakeSwitcher('closed', after);
    expect(await chooseOnlineData({ storage, now: () => new Date(NOW), switcher, online }, true)).toBe(outcome);
    expect(switcher.open).toHaveBeenCalledWith(online);
    expect(readOnlineWelcome(storage, 'online', new Date(NOW)) !== null).toBe(kept);
    expect(switcher.cancel).toHaveBeenCalledTimes(kept ? 0 : 1);
  });

  it('stops before switching when the record cannot be written', async () => {
    const { web, storage } = deviceStorage();
    web.setItem = () => {
      throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
    };
    const switcher = fakeSwitcher();
    expect(await chooseOnlineData({ storage, now: () => new Date(NOW), switcher, online }, false)).toBe('failed');
    expect(switcher.open).not.toHaveBeenCalled();
  });

  it('reads the phase even when accepting throws', async () => {
    const { storage } = deviceStorage();
    const switcher = fakeSwitcher();
    switcher.accept = async () => {
      switcher.set({ phase: 'unreachable', target: { id: 'online' } });
      throw new Error('no route');
    };
    expect(await chooseOnlineData({ storage, now: () => new Date(NOW), switcher, online }, false)).toBe('unreachable');
  });
});

describe('the unreachable watcher', () => {
  it('notes the time of the latest turn to unreachable, once per switcher', () => {
    const switcher = fakeSwitcher('checking');
    let now = 100;
    const ui = { get: () => ({ overlay: null }), patch: vi.fn() };
    const watcher = unreachableWatcherOf({ switcher, ui, now: () => now });
    expect(unreachableWatcherOf({ switcher, ui, now: () => 0 })).toBe(watcher);
    expect(watcher.triedAt()).toBeNull();
    switcher.set({ phase: 'unreachable', target: { id: 'ds_a' } });
    now = 200;
    switcher.set({ phase: 'unreachable', target: { id: 'ds_a' } });
    expect(watcher.triedAt()).toBe(100);
    switcher.set({ phase: 'checking', target: { id: 'ds_a' } });
    now = 300;
    switcher.set({ phase: 'unreachable', target: { id: 'ds_a' } });
    expect(watcher.triedAt()).toBe(300);
  });

  it('closes only its own overlay on retry and stay', () => {
    const switcher = fakeSwitcher('unreachable');
    let overlay: Readonly<Record<string, unknown>> | null = { type: 'unreachable' };
    const ui = { get: () => ({ overlay }), patch: vi.fn((p: { overlay: Readonly<Record<string, unknown>> | null }) => { overlay = p.overlay; }) };
    const watcher = unreachableWatcherOf({ switcher, ui, now: () => 0 });
    watcher.retry();
    expect([overlay, (switcher.retry as ReturnType<typeof vi.fn>).mock.calls.length]).toEqual([null, 1]);
    overlay = { type: 'signIn' };
    watcher.stay();
    expect(overlay).toEqual({ type: 'signIn' });
    watcher.open({ id: 'ds_a' });
    expect(overlay).toEqual({ type: 'switchSource', arg: 'ds_a', from: 'settings' });
  });
});

describe('the unsynced-work check', () => {
  it('adds the outbox to the waiting edits, and still counts after a failed sync', async () => {
    const sync = { pendingCount: async () => 3, syncNow: vi.fn(async () => { throw new Error('offline'); }) };
    const work = unsyncedWorkCheck({ sync, journalCount: async () => 2, hooks: null });
    expect(await work.check()).toEqual({ pending: 5 });
    expect(await work.syncFirst()).toEqual({ pending: 5 });
    expect(sync.syncNow).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['no reset', null, 'unavailable'],
    ['a reset that works', { reset: async () => true }, 'done'],
    ['a reset that refuses', { reset: async () => false }, 'failed'],
    ['a reset that throws', { reset: async () => { throw new Error('locked'); } }, 'failed'],
  ])('resyncs with %s', async (_label, hooks, outcome) => {
    const work = unsyncedWorkCheck({ sync: { pendingCount: () => 0, syncNow: async () => ({ ok: true }) }, journalCount: async () => 0, hooks });
    expect(await work.resync()).toBe(outcome);
  });
});

describe('the switch decisions', () => {
  const signedOnline = { kind: 'online' as const, id: 'online' };
  it.each([
    ['the device store, signed in online', { thisDeviceSource: true, openKind: 'device' as const, signedIn: signedOnline }, true],
    ['a platform without a device store', { thisDeviceSource: false, openKind: 'device' as const, signedIn: signedOnline }, false],
    ['a server open', { thisDeviceSource: true, openKind: 'server' as const, signedIn: signedOnline }, false],
    ['a sign-in for a given source', { thisDeviceSource: true, openKind: 'device' as const, openerSourceId: 'online', signedIn: signedOnline }, false],
    ['a server signed in', { thisDeviceSource: true, openKind: 'device' as const, signedIn: { kind: 'server' as const, id: 'ds_a' } }, false],
  ])('offers the online data for %s: %s', (_label, input, offer) => {
    expect(shouldOfferOnline(input)).toBe(offer);
  });

  it.each([
    ['checking', 'ds_a', 'connecting'],
    ['signing-in', 'ds_a', 'connecting'],
    ['unreachable', 'ds_a', 'unreachable'],
    ['reloading', 'ds_a', 'idle'],
    ['unreachable', 'ds_b', 'idle'],
  ] as const)('shows a row in phase %s for target %s as %s', (phase, target, state) => {
    expect(serverConnectState({ phase, target: { id: target } }, 'ds_a')).toBe(state);
  });

  const sample = { isSample: true };
  const defaultList = { isSample: false, isDefault: true, deletedAt: null };
  it.each([
    ['only sample data and the default list', { tasks: [sample], projects: [sample], lists: [defaultList] }, false],
    ['one user list', { tasks: [sample], projects: [], lists: [defaultList, { isSample: false, isDefault: false, deletedAt: null }] }, true],
    ['one deleted user list', { tasks: [], projects: [], lists: [{ isSample: false, isDefault: false, deletedAt: '2026-01-01T00:00:00.000Z' }] }, false],
    ['one own task', { tasks: [sample, { isSample: false }], projects: [], lists: [] }, true],
    ['one own project', { tasks: [], projects: [{ isSample: false }], lists: [] }, true],
  ])('says whether %s is worth merging', (_label, raw, holds) => {
    expect(holdsNonSampleData(raw)).toBe(holds);
  });
});

describe('the sync target name', () => {
  it.each([
    ['no target', null, null],
    ['the online service', 'online', null],
    ['a labelled server', 'ds_a', { name: 'Office' }],
    ['a label with blanks around it', 'ds_c', { name: 'Garage' }],
    ['an unlabelled server', 'ds_b', { name: 'tasks.example.org:8443/base' }],
    ['a server no longer listed', 'ds_gone', { name: '' }],
  ])('names %s', (_label, target, name) => {
    const { storage } = deviceStorage();
    storage.write('nivora.pref.dataSources', [
      { id: 'ds_a', kind: 'server', label: 'Office', url: 'https://office.example.org' },
      { id: 'ds_b', kind: 'server', label: ' ', url: 'https://tasks.example.org:8443/base//' },
      { id: 'ds_c', kind: 'server', label: '  Garage ', url: 'https://garage.example.org' },
    ]);
    if (target !== null) storage.write('nivora.pref.localSyncTargetId', target);
    expect(localSyncTargetName(storage)).toEqual(name);
  });
});

describe('the sign-out notes', () => {
  it.each([
    ['signed-out', takeSignedOutToast, 'nivora.session.signedOutToast'],
    ['account-deleted', takeAccountDeletedToast, 'nivora.session.accountDeletedToast'],
  ])('takes the %s note once', (_label, take, key) => {
    const { storage } = deviceStorage();
    expect(take(storage)).toBe(false);
    storage.write(key, true);
    expect(take(storage)).toBe(true);
    expect(take(storage)).toBe(false);
  });

  it('counts pending and failed work, each null when it cannot be read', async () => {
    const journal = (count: () => Promise<number>) => ({ journal: { count } });
    expect(await countUnsyncedWork({ platform: journal(async () => 2), sync: { status: () => ({ pending: 3 }) } })).toEqual({ pending: 3, failed: 2 });
    expect(await countUnsyncedWork({
      platform: journal(async () => { throw new Error('host gone'); }),
      sync: { status: async () => ({ pending: -1 }) },
    })).toEqual({ pending: null, failed: null });
  });
});
