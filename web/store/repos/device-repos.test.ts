import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../../core/ids';
import { sqliteDialect } from '../rows/dialect';
import { migratedStore, rows } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { createRepositories } from './repositories';
import { countPendingWrites } from './store-repo';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const NOW = '2026-03-01T10:00:00.000Z';

async function setup() {
  const db = await migratedStore(harness);
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(NOW), origin: 'dev-test' });
  await repos.lists.create({ id: 'l1', title: 'L' });
  return { db, repos };
}

describe('templates and smart lists', () => {
  it('orders new templates after the live ones and reorders by the given ids', async () => {
    const { repos } = await setup();
    const payload = { v: 1, root: { title: 'x', notes: null, tagNames: [], importance: 'none', urgency: 'none', effort: 1, estimateSeconds: null, autoComplete: true, recurrence: null, reminderOffsetMin: null, startOffsetDays: null, dueOffsetDays: null, dueTime: null, children: [] } };
    const a = await repos.templates.create({ name: 'A', payload });
    const b = await repos.templates.create({ name: 'B', payload });
    expect([a.sortOrder, b.sortOrder]).toEqual([0, 1]);
    await repos.templates.reorder([b.id]);
    expect((await repos.templates.list()).map((t) => t.name)).toEqual(['B', 'A']);
    const removal = await repos.templates.remove(a.id);
    expect(await repos.templates.restore(a.id, removal.stamp)).toBe(true);
  });

  it('keeps smart-list rules as written and reads them back checked', async () => {
    const { repos } = await setup();
    const list = await repos.smartLists.create({ name: 'Soon', rules: { v: 1, due: ['week'] } });
    expect(list.rules.due).toEqual(['next7']);
    await expect(repos.smartLists.update(list.id, { rules_json: '{}' })).rejects.toMatchObject({ name: 'InvalidPatchError' });
  });
});

describe('attachments and device files', () => {
  it('keeps the device file through delete and gives the path back on removal', async () => {
    const { repos } = await setup();
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    await repos.attachments.add({ id: 'a1', taskId: 't', name: 'f.pdf', sizeBytes: 10, localPath: '/files/a1' });
    await repos.attachments.remove('a1');
    expect((await repos.attachments.localFiles()).map((a) => [a.id, a.localPath])).toEqual([['a1', '/files/a1']]);
    expect(await repos.attachments.removeLocalFile('a1')).toBe('/files/a1');
    expect(await repos.attachments.removeLocalFile('a1')).toBeNull();
  });
});

describe('device tables', () => {
  it('locks, lists and clears locks without duplicates', async () => {
    const { repos } = await setup();
    await repos.locks.set('list', 'l1');
    await repos.locks.set('list', 'l1');
    await repos.locks.set('project', 'p1');
    expect(await repos.locks.list()).toEqual([{ entityType: 'list', entityId: 'l1' }, { entityType: 'project', entityId: 'p1' }]);
    await repos.locks.clear('list', 'l1');
    expect(await repos.locks.isLocked('list', 'l1')).toBe(false);
    await repos.locks.clearAll();
    expect(await repos.locks.list()).toEqual([]);
  });

  it('prunes reminders of done or deleted tasks only', async () => {
    const { repos } = await setup();
    for (const id of ['open', 'done', 'gone']) await repos.tasks.create({ id, listId: 'l1', title: id });
    await repos.tasks.setStatus('done', 'done');
    await repos.tasks.remove('gone');
    for (const taskId of ['open', 'done', 'gone']) await repos.reminders.upsert({ taskId, fireSignature: 's', firedAt: null, snoozedUntil: null });
    expect(await repos.reminders.pruneDoneOrDeleted()).toBe(2);
    expect((await repos.reminders.all()).map((r) => r.taskId)).toEqual(['open']);
  });

  it('counts attempts of pending commits and lists them by due time', async () => {
    const { repos } = await setup();
    await repos.pendingCommits.add({ id: 'pc2', kind: 'revokeInviteCode', payload: { code: 'b' }, commitAt: '2026-03-03T00:00:00.000Z', createdAt: NOW });
    await repos.pendingCommits.add({ id: 'pc1', kind: 'revokeInviteCode', commitAt: '2026-03-02T00:00:00.000Z', createdAt: NOW });
    await repos.pendingCommits.markAttempt('pc2');
    expect((await repos.pendingCommits.list()).map((p) => [p.id, p.attempts, p.payload])).toEqual([
      ['pc1', 0, {}],
      ['pc2', 1, { code: 'b' }],
    ]);
  });

  it('notes the sync binding and counts pending writes', async () => {
    const { db, repos } = await setup();
    await repos.deviceMeta.set('sync_bound_at', NOW);
    expect(await repos.deviceMeta.get('sync_bound_at')).toBe(NOW);
    expect((await repos.store.info()).synced).toBe(true);
    expect(await countPendingWrites(db)).toBe(0);
  });

  it('beats the heart of a running timer only', async () => {
    const { repos } = await setup();
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    const state = { taskId: 't', state: 'paused' as const, sessionStartedAt: NOW, segmentStartedAt: null, bankedS: 5, pausedAt: NOW, pauseReason: 'user' as const, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null };
    await repos.timer.set(state);
    await repos.timer.heartbeat('2026-03-01T10:05:00.000Z');
    expect(await repos.timer.get()).toMatchObject({ state: 'paused', lastAliveAt: null });
    await repos.timer.set({ ...state, state: 'running', pausedAt: null, pauseReason: null });
    await repos.timer.heartbeat('2026-03-01T10:05:00.000Z');
    expect(await repos.timer.get()).toMatchObject({ lastAliveAt: '2026-03-01T10:05:00.000Z' });
  });
});

it('leaves a sound database after a mixed workload', async () => {
  const { db, repos } = await setup();
  await repos.projects.create({ id: 'p1', name: 'P' });
  await repos.projects.addListToProject('l1', 'p1');
  await repos.tasks.create({ id: 'a', listId: 'l1', title: 'a' });
  await repos.tasks.create({ id: 'b', listId: 'l1', title: 'b', parentId: 'a' });
  await repos.comments.add({ taskId: 'b', body: 'hi' });
  await repos.dependencies.link('a', 'b').catch(() => undefined);
  await repos.tasks.remove('a');
  await repos.store.purgeTombstones('2100-01-01T00:00:00.000Z');
  expect(await rows(db, 'PRAGMA integrity_check')).toEqual([{ integrity_check: 'ok' }]);
  expect(await rows(db, 'PRAGMA foreign_key_check')).toEqual([]);
  expect(await rows(db, 'SELECT COUNT(*) AS n FROM tasks')).toEqual([{ n: 0 }]);
});

describe('sample data removal', () => {
  it('applies the planner’s ops with the given stamp and counts what it tombstoned', async () => {
    const db = await migratedStore(harness);
    let seen: unknown;
    const repos = createRepositories(db, sqliteDialect, {
      ids: createRandomIds(() => '00000000-0000-4000-8000-000000000001'),
      clock: () => new Date(NOW),
      origin: 'dev-test',
      samplePlanner: (snapshot, rescue) => {
        seen = { lists: snapshot.lists.map((l) => [l.id, l.isSample]), rescue };
        return { ops: [{ kind: 'list.tombstone', id: 'demo' }], counts: { rescued: 0 } };
      },
    });
    await repos.apply([{ kind: 'list.insert', row: { id: 'mine', title: 'Mine' } }, { kind: 'list.insert', row: { id: 'demo', title: 'Demo', isSample: true } }], { now: NOW, origin: 'command', system: true });
    const answer = await repos.sample.deleteSampleData({ rescueListId: 'mine', stamp: 'S-sample' });
    expect(seen).toEqual({ lists: [['mine', false], ['demo', true]], rescue: { kind: 'existing', listId: 'mine' } });
    expect(answer).toEqual({ stamp: 'S-sample', counts: { rescued: 0, lists: 1 } });
    expect(await rows(db, "SELECT deleted_at FROM lists WHERE id = 'demo'")).toEqual([{ deleted_at: 'S-sample' }]);
    await expect(repos.sample.deleteSampleData({ rescueListId: 'demo', stamp: 'S2' })).rejects.toThrow('list demo not found');
  });

  it('refuses removal when this build has no planner', async () => {
    const { repos } = await setup();
    await expect(repos.sample.deleteSampleData({ rescueListId: 'l1', stamp: 'S' })).rejects.toMatchObject({ name: 'UnsupportedError' });
  });
});
