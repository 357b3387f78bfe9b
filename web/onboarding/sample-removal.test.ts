// Removing the sample on a real store: what is still sample goes, what the
// user added or touched stays and moves into the rescue list.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../core/ids';
import { fixedZone } from '../core/calendar/zone';
import { createRepositories } from '../store/repos/repositories';
import { planSampleRemoval, type RescueTarget } from '../store/repos/sample-removal';
import type { SampleSnapshot } from '../store/repos/store-repo';
import { sqliteDialect } from '../store/rows/dialect';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { migratedStore, rows, T0 } from '../store/testing/fixtures';
import type { WriteOp } from '../store/write/ops';
import { seedSample } from './sample-seed';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const MINE = 'list_mine';

/** A store with the user's default list and the sample, then the user's own `writes`. */
async function seededStore(writes: readonly WriteOp[]) {
  const db = await migratedStore(harness);
  const ids = createRandomIds(() => crypto.randomUUID());
  const repos = createRepositories(db, sqliteDialect, { ids, clock: () => new Date(T0), origin: 'dev-test', samplePlanner: planSampleRemoval });
  await repos.apply([{ kind: 'list.insert', row: { id: MINE, title: 'My tasks', isDefault: true, order: 0 } }], { now: T0, origin: 'firstRun' });
  await seedSample({ repos, lang: 'en', now: new Date(T0), deviceId: 'dev_test', ids, allDayReminderTime: '09:00', zone: fixedZone(0) });
  if (writes.length > 0) await repos.apply(writes, { now: T0, origin: 'command' });
  return { db, repos };
}

const own = (id: string, listId: string, extra: Record<string, unknown> = {}): WriteOp => ({ kind: 'task.insert', row: { id, listId, title: id, ...extra } });

describe('deleting the sample on the device', () => {
  it.each<[string, WriteOp[], string[]]>([
    ['a task the user moved under a sample task becomes a root task in the default list',
      [own('task_mine', MINE), { kind: 'task.move', updates: [{ id: 'task_mine', parentId: 'task_smp_t-budget', order: 9 }] }], ['task_mine']],
    ['a sample task that gets a new subtask becomes the user\'s own, and both stay',
      [own('task_sub', 'list_smp_l-q4', { parentId: 'task_smp_t-budget' })], ['task_smp_t-budget', 'task_sub']],
    ['a sample task the user renamed stays, in the default list',
      [{ kind: 'task.update', id: 'task_smp_t-coffee', patch: { title: 'Decaf' } }], ['task_smp_t-coffee']],
    ['a user task in a sample list moves to the default list', [own('task_milk', 'list_smp_l-groceries')], ['task_milk']],
  ])('%s', async (_, writes, kept) => {
    const { db, repos } = await seededStore(writes);
    await repos.sample.deleteSampleData({ rescueListId: MINE, stamp: '2026-03-02T00:00:00.000Z' });
    const live = await rows(db, 'SELECT id, list_id, parent_id FROM tasks WHERE deleted_at IS NULL AND list_id <> $1 ORDER BY id', [MINE]);
    // Everything alive outside the default list is what the user made or touched, under its own root.
    expect(live.filter((r) => !kept.includes(String(r.id)))).toEqual([]);
    const inDefault = await rows(db, 'SELECT task_id AS id FROM task_lists WHERE list_id = $1 ORDER BY task_id', [MINE]);
    for (const id of kept.filter((k) => !k.startsWith('task_sub'))) expect(inDefault.map((r) => r.id)).toContain(id);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM lists WHERE is_sample = 1 AND deleted_at IS NULL')).toEqual([{ n: 0 }]);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM projects WHERE deleted_at IS NULL')).toEqual([{ n: 0 }]);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM tags WHERE deleted_at IS NULL')).toEqual([{ n: 0 }]);
    // Seeding again after the removal writes nothing.
    await seedSample({ repos, lang: 'en', now: new Date(T0), deviceId: 'dev_test', ids: { next: (p) => `${p}_again` }, allDayReminderTime: '09:00' });
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM tasks WHERE deleted_at IS NULL AND is_sample = 1')).toEqual([{ n: 0 }]);
  });
});

describe('planSampleRemoval without a target', () => {
  const flagged = (id: string, isSample: boolean) => ({ id, isSample, deletedAt: null });
  const snapshot: SampleSnapshot = {
    tasks: [{ ...flagged('t_user', false), parentId: null, listId: 'l_groceries', order: 0 }, { ...flagged('t_smp', true), parentId: null, listId: 'l_groceries', order: 1 }],
    memberships: [{ taskId: 't_user', listId: 'l_groceries' }, { taskId: 't_smp', listId: 'l_groceries' }],
    lists: [{ ...flagged('l_groceries', true), order: 0, isDefault: false }, { ...flagged('l_house', true), order: 1, isDefault: false }],
    projects: [flagged('p_home', true)],
    listProjects: [{ listId: 'l_groceries', projectId: 'p_home' }, { listId: 'l_house', projectId: 'p_home' }],
    tags: [], smartLists: [], templates: [],
  };

  it('keeps a sample list that holds a user task as the user\'s own, unlinked from the sample project', () => {
    const plan = planSampleRemoval(snapshot, { kind: 'none' } satisfies RescueTarget);
    expect(plan.keptListIds).toEqual(['l_groceries']);
    expect(plan.ops).toEqual([
      { kind: 'list.update', id: 'l_groceries', patch: {} },
      { kind: 'listProject.remove', listId: 'l_groceries', projectId: 'p_home' },
      { kind: 'task.tombstoneSubtree', rootId: 't_smp' },
      { kind: 'list.tombstone', id: 'l_house' },
      { kind: 'project.tombstone', id: 'p_home' },
    ]);
    expect(plan.counts).toEqual({ tasks: 1, tags: 0, smartLists: 0, templates: 0, lists: 1, projects: 1, rescued: 1 });
  });
});
