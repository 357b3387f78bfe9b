import { afterAll, beforeAll, expect, it } from 'vitest';
import { createRandomIds } from '../../core/ids';
import type { SqlExecutor } from '../executor';
import { sqliteDialect } from '../rows/dialect';
import { migratedStore } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import type { RestoreEntity } from '../write/ops';
import { createRepositories, type Repositories } from './repositories';

let harness: Harness;
let source: Repositories;
let target: { db: SqlExecutor; repos: Repositories };

const NOW = '2026-03-01T10:00:00.000Z';

function reposOf(db: SqlExecutor): Repositories {
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  return createRepositories(db, sqliteDialect, { ids, clock: () => new Date(NOW), origin: 'dev-test' });
}

// A store with one record of each kind, and an empty store to restore them into.
beforeAll(async () => {
  harness = startHarness();
  source = reposOf(await migratedStore(harness));
  const db = await migratedStore(harness);
  target = { db, repos: reposOf(db) };
  await source.projects.create({ id: 'p1', name: 'P', color: '#123' });
  await source.lists.create({ id: 'l1', title: 'L', isDefault: true, extra: { k: 1 } });
  await source.tasks.create({
    id: 't1', listId: 'l1', title: 'A', notes: 'n', status: 'in_progress', importance: 'high', effort: 3, dueDate: '2026-03-02',
    dueTime: '09:30', reminderOffsetMin: 15, recurrence: { freq: 'weekly', interval: 2, byWeekday: [1] }, estimateSeconds: 60,
  });
  await source.tasks.create({ id: 't2', listId: 'l1', title: 'B' });
  await source.tags.createTag('home');
  await source.comments.add({ id: 'c1', taskId: 't1', body: 'hello', authorName: 'Sam' });
  await source.attachments.add({ id: 'a1', taskId: 't1', name: 'f.pdf', sizeBytes: 12, mime: 'application/pdf' });
  await source.timeEntries.append({ id: 'e1', taskId: 't1', kind: 'adjustment', seconds: -30, startedAt: NOW, deviceId: 'd' });
  await source.dependencies.link('t1', 't2');
  await source.smartLists.create({ id: 's1', name: 'S', rules: { v: 1, due: ['today'] } });
  await source.activity.append({ id: 'ev1', at: NOW, entityType: 'task', entityId: 't1', taskId: 't1', kind: 'done', payload: { x: 1 } });
});
afterAll(() => harness?.stop());

type Reader = (r: Repositories) => Promise<unknown[]>;

// Readers and writers are inverses: a record restored into an empty store reads back the same.
const cases: [RestoreEntity, Reader][] = [
  ['projects', (r) => r.projects.list()],
  ['lists', (r) => r.lists.list()],
  ['tags', (r) => r.tags.list()],
  ['tasks', (r) => r.tasks.getMany(['t1', 't2'])],
  ['comments', (r) => r.comments.listByTask('t1')],
  ['attachments', (r) => r.attachments.listByTask('t1')],
  ['time_entries', (r) => r.timeEntries.listByTask('t1')],
  ['task_dependencies', (r) => r.dependencies.list()],
  ['smart_lists', (r) => r.smartLists.list()],
  ['events', async (r) => (await r.activity.listByTask('t1', { limit: 5 })).map(({ seq: _seq, ...e }) => e)],
];

it('restores every kind of record to what it read', async () => {
  expect(cases).toHaveLength(10);
  for (const [entity, read] of cases) {
    const records = (await read(source)) as Record<string, unknown>[];
    expect(records.length, entity).toBeGreaterThan(0);
    const ops = records.map((row) => ({ kind: 'restore.upsert' as const, entity, row: { ...row, tags: undefined }, stamp: null }));
    await target.repos.apply(ops, { now: NOW, origin: 'restore', system: true });
    const back = (await read(target.repos)) as Record<string, unknown>[];
    const strip = (list: Record<string, unknown>[]) => list.map(({ tags: _tags, ...rest }) => rest);
    expect(strip(back), entity).toEqual(strip(records));
  }
});
