// Boot's steps over a real store: the database plugin through its harness,
// opened the way boot opens it.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { pendingWorkCounter } from './boot-steps';
import { openWindowStore } from './store-open';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness.stop());

let stores = 0;
function platform() {
  let n = 0;
  return {
    invoke: harness.invoke,
    clock: { now: () => new Date('2026-03-01T10:00:00.000Z') },
    ids: { next: () => `task_00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}` },
  };
}

async function openedStore() {
  stores += 1;
  return openWindowStore({ platform: platform(), fileName: `boot-${stores}.db`, origin: 'dev_1' }, { storage: memoryWebStorage(), locks: null });
}

const outboxRow = (id: string) =>
  `INSERT INTO sync_outbox (entity, id, op, updated_at, origin) VALUES ('task', '${id}', 'upsert', '2026-03-01T10:00:00.000Z', 'dev_1')`;

describe('pendingWorkCounter', () => {
  it('counts unsent outbox rows and pending commits of the opened store', async () => {
    const { executor, repos } = await openedStore();
    const count = pendingWorkCounter({ executor, repos });
    expect(await count()).toBe(0);
    await executor.execute(outboxRow('t1'));
    await executor.execute(outboxRow('t2'));
    await repos.pendingCommits.add({ id: 'pc_1', kind: 'revokeInviteCode', payload: { code: 'c1' }, commitAt: '2026-03-01T10:05:00.000Z', createdAt: '2026-03-01T10:00:00.000Z' });
    expect(await count()).toBe(3);
  });

  it('counts nothing once the host has deleted the store\'s copy, so a restart can go on', async () => {
    const { executor, repos } = await openWindowStore(
      { platform: platform(), fileName: 'nivora-src-ds_boot.db', origin: 'dev_1:ds_boot' }, { storage: memoryWebStorage(), locks: null });
    await executor.execute(outboxRow('t1'));
    const count = pendingWorkCounter({ executor, repos });
    expect(await count()).toBe(1);
    expect(await harness.invoke('plugin:nivora-db|remove_replica', { sourceId: 'ds_boot' })).toBeNull();
    expect(await count()).toBe(0);
  });

  it('counts no outbox rows in a store that has no outbox table', async () => {
    const bare = harness.open('bare.db');
    await bare.execute('CREATE TABLE t (x INTEGER)');
    const count = pendingWorkCounter({ executor: bare, repos: { pendingCommits: { list: async () => [{ id: 'pc_1' }] } } });
    expect(await count()).toBe(1);
    await bare.close();
  });
});
