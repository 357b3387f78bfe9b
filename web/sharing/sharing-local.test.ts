// The device's side of sharing over a real store file (the database plugin
// through its harness): which cached share a list has, and the local title
// and colour the sharing page shows.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openWindowStore } from '../app/boot/store-open';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { memoryWebStorage } from '../store/testing/memory-web-storage';
import { localRoots, localSharingCache } from './sharing-local';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

// The publisher writes these rows; the test writes them as it would.
const shareRow = (id: string, entityId: string, status: string, updatedAt: string) =>
  `INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('${id}', 'list', '${entityId}', 'T', 'editor', '${status}', 'usr_1', '${updatedAt}')`;

async function opened() {
  const store = await openWindowStore(
    { platform: { invoke: harness.invoke, clock: { now: () => new Date('2026-03-01T10:00:00.000Z') }, ids: { next: () => 'task_1' } }, fileName: 'sharing-local.db', origin: 'dev_1' },
    { storage: memoryWebStorage(), locks: null },
  );
  await store.repos.lists.create({ id: 'list_a', title: 'Groceries', color: 'teal' });
  await store.repos.lists.create({ id: 'list_b', title: 'Odd colour', color: '#123456' });
  await store.repos.projects.create({ id: 'prj_a', name: 'House' });
  for (const row of [
    shareRow('shr_old', 'list_a', 'active', '2026-03-01T09:00:00.000Z'),
    shareRow('shr_new', 'list_a', 'active', '2026-03-01T09:30:00.000Z'),
    shareRow('shr_gone', 'list_a', 'ended', '2026-03-01T09:59:00.000Z'),
  ]) await store.executor.execute(row);
  return store.repos;
}

describe('the device side of sharing', () => {
  it('finds the newest active share, the root to share and the page colours', async () => {
    const repos = await opened();
    const cache = localSharingCache(repos, async () => {});
    expect((await cache.activeShareOf('list_a'))?.id).toBe('shr_new');
    expect(await cache.activeShareOf('list_b')).toBeNull();
    expect(await cache.rootOf('list_a')).toEqual({ entity: 'list', title: 'Groceries' });
    expect(await cache.rootOf('prj_a')).toEqual({ entity: 'project', title: 'House' });
    expect(await cache.rootOf('nothing')).toBeNull();
    const roots = localRoots(repos);
    expect(await roots('list', 'list_a')).toEqual({ title: 'Groceries', slot: 'teal' });
    expect(await roots('list', 'list_b')).toEqual({ title: 'Odd colour', slot: 'gray' });
    expect(await roots('project', 'prj_a')).toEqual({ title: 'House', slot: 'gray' });
    expect(await roots('list', 'prj_a')).toBeNull();
  });
});
