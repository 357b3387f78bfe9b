import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { WriteOp } from '../store-shapes';
import { makeList, makeTag, sequentialIds } from '../testing/fixtures';
import { roundTripStore } from '../testing/store-roundtrip';
import { applySeed, demoteServerDefaultLists, initDeviceStore } from './store-setup';

const NOW = '2026-03-10T15:00:00.000Z';

const seedOps: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'seed_inbox', title: 'My tasks', isDefault: true } },
  { kind: 'tag.insert', row: { id: 'seed_tag', name: 'Home', color: 'red' } },
  { kind: 'task.insert', row: { id: 'seed_task', listId: 'seed_inbox', title: 'Try me' } },
  { kind: 'task.setLists', taskId: 'seed_task', listIds: ['seed_inbox'] },
  { kind: 'taskTag.set', taskId: 'seed_task', tagIds: ['seed_tag'] },
];

describe('applySeed', () => {
  it('reuses a tag of the same name and puts the sample into the store default list', () => {
    const r = applySeed({ lists: [makeList({ id: 'mine', isDefault: true })], tags: [makeTag({ id: 'tag_home', name: 'home' })] }, { seed: { ops: seedOps } }, NOW);
    expect(r.writes).toEqual([
      { kind: 'task.insert', row: { id: 'seed_task', listId: 'mine', title: 'Try me', isSample: true } },
      { kind: 'task.setLists', taskId: 'seed_task', listIds: ['mine'] },
      { kind: 'taskTag.set', taskId: 'seed_task', tagIds: ['tag_home'] },
    ]);
    expect(r.consequences).toEqual({ myTasksListId: 'mine' });
  });

  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it('seeds an empty store with its own default list, all marked as sample', async () => {
    const store = await roundTripStore(harness, [], NOW);
    const r = applySeed(await store.read(), { seed: { ops: seedOps } }, NOW);
    // Seeds are system writes; a user's write would turn the sample into the user's own data.
    await store.repos.apply(r.writes, { now: NOW, origin: 'command', system: true });
    const after = await store.read();
    expect(after.lists.map((l) => [l.id, l.isDefault, l.isSample])).toEqual([['seed_inbox', true, true]]);
    expect(after.tasks.map((t) => [t.listId, t.isSample, t.tags.map((g) => g.name)])).toEqual([['seed_inbox', true, ['Home']]]);
  });
});

describe('store set-up', () => {
  it.each([
    ['a fresh device store gets a default list and its marker', { marker: null, source: 'device', lists: [] }, ['list.insert', 'deviceMeta.set']],
    ['a store with a default list gets only the marker', { marker: null, source: 'device', lists: [makeList({ id: 'l', isDefault: true })] }, ['deviceMeta.set']],
    ['an initialised store is left alone', { marker: NOW, source: 'device', lists: [] }, []],
    ['a server store is left alone', { marker: null, source: 'server', lists: [] }, []],
  ])('%s', (_label, state, kinds) => {
    expect(initDeviceStore(state, { title: 'My tasks' }, NOW, sequentialIds()).map((w) => w.kind)).toEqual(kinds);
  });

  it('drops an empty seeded server default and demotes one that holds tasks', () => {
    const writes = demoteServerDefaultLists({
      localLists: [makeList({ id: 'local', isDefault: true })],
      serverLists: [makeList({ id: 'empty', title: 'My tasks ', isDefault: true }), makeList({ id: 'used', title: 'My tasks', isDefault: true })],
      serverTasks: [],
      serverMemberships: [{ taskId: 't', listId: 'used', order: 0 }],
    }, { seededTitles: ['My tasks'] });
    expect(writes).toEqual([
      { kind: 'list.tombstone', id: 'empty' },
      { kind: 'list.update', id: 'used', patch: { isDefault: false }, guard: '2026-03-01T12:00:00.000Z' },
    ]);
  });
});
