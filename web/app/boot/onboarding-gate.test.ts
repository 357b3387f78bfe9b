// The main window's start-up decision: shell, onboarding or a wait for the first sync.
import { describe, expect, it } from 'vitest';
import { decideMainView, type MainViewDeps } from './onboarding-gate';

const list = (id: string, isDefault: boolean, deletedAt: string | null = null) => ({ id, isDefault, deletedAt }) as never;
const empty = { tasks: [], projects: [], lists: [list('l1', true)] };
const storage = (keys: string[]) => ({ keys: (prefix: string) => keys.filter((k) => k.startsWith(prefix)) });

function deps(over: Partial<MainViewDeps> = {}): MainViewDeps {
  return {
    storeInitialisedAt: async () => null,
    settledRecords: async () => empty,
    storage: storage([]),
    safeMode: false,
    sourceKind: 'device',
    lastSyncAt: () => null,
    ...over,
  };
}

describe('decideMainView', () => {
  it.each<[string, Partial<MainViewDeps>, string]>([
    ['a fresh device profile onboards', {}, 'onboard'],
    ['an online source that never synced waits for its first sync', { sourceKind: 'online' }, 'awaitSync'],
    ['an online source that synced onboards', { sourceKind: 'online', lastSyncAt: () => '2026-01-01T00:00:00Z' }, 'onboard'],
    ['no open store shows the shell', { storeInitialisedAt: null }, 'shell'],
    ['an initialised store shows the shell', { storeInitialisedAt: async () => '2026-01-01T00:00:00Z' }, 'shell'],
    ['a read model that failed to load shows the shell', { settledRecords: async () => null }, 'shell'],
    ['one task, never initialised, shows the shell', { settledRecords: async () => ({ ...empty, tasks: [{}] as never }) }, 'shell'],
    ['a project shows the shell', { settledRecords: async () => ({ ...empty, projects: [{}] as never }) }, 'shell'],
    ['a second list shows the shell', { settledRecords: async () => ({ ...empty, lists: [list('l1', true), list('l2', false)] }) }, 'shell'],
    ['a deleted second list still onboards', { settledRecords: async () => ({ ...empty, lists: [list('l1', true), list('l2', false, 'x')] }) }, 'onboard'],
    ['safe mode never onboards', { safeMode: true }, 'shell'],
    ['a stored preference means this device ran before', { storage: storage(['nivora.pref.theme']) }, 'shell'],
    ['other device keys do not count', { storage: storage(['nivora.device.id']) }, 'onboard'],
    ['a stored data-source list alone means this device ran before', { storage: storage(['nivora.pref.dataSources']) }, 'shell'],
  ])('%s', async (_, over, expected) => {
    expect(await decideMainView(deps(over))).toBe(expected);
  });
});
