import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CycleError } from '../../core/errors';
import { createRandomIds } from '../../core/ids';
import type { BindValue, SqlExecutor } from '../executor';
import { sqliteDialect } from '../rows/dialect';
import { migratedStore, rows } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { createRepositories, type Repositories } from './repositories';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

// A clock that moves one second per reading, and ids counted from 1.
function makeRepos(db: SqlExecutor): Repositories {
  let tick = 0;
  let n = 0;
  const uuid = () => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`;
  return createRepositories(db, sqliteDialect, {
    ids: createRandomIds(uuid),
    clock: () => new Date(Date.UTC(2026, 2, 1, 10, 0, (tick += 1))),
    origin: 'dev-test',
  });
}

async function setup() {
  const db = await migratedStore(harness);
  return { db, repos: makeRepos(db) };
}

describe('tasks', () => {
  it('lists a list as roots in membership order, each followed by its subtree', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 'a', listId: 'l1', title: 'a' });
    await repos.tasks.create({ id: 'b', listId: 'l1', title: 'b' });
    await repos.tasks.create({ id: 'a2', listId: 'l1', title: 'a2', parentId: 'a' });
    await repos.tasks.create({ id: 'a1', listId: 'l1', title: 'a1', parentId: 'a', order: -1 });
    await repos.tasks.reorderInList('l1', ['b']);
    expect((await repos.tasks.listByList('l1')).map((t) => t.id)).toEqual(['b', 'a', 'a1', 'a2']);
    expect((await repos.tasks.listAll()).map((t) => t.id)).toEqual(['b', 'a', 'a1', 'a2']);
    expect(await repos.tasks.listsOf('a1')).toEqual(['l1']);
  });

  it('reads the memberships of some tasks and lists as the whole read holds them', async () => {
    const { repos } = await setup();
    for (const id of ['l1', 'l2', 'l3']) await repos.lists.create({ id, title: id });
    for (const [id, listId] of [['a', 'l1'], ['b', 'l1'], ['c', 'l2'], ['d', 'l3'], ['gone', 'l2']]) {
      await repos.tasks.create({ id, listId, title: id });
    }
    await repos.tasks.setTaskLists('c', ['l2', 'l3']);
    await repos.tasks.reorderInList('l1', ['b', 'a']);
    await repos.tasks.remove('gone');
    const all = await repos.tasks.memberships();
    const some = await repos.tasks.membershipsOf(['c', 'gone'], ['l1']);
    // A link named both by its task and by its list comes once.
    const both = await repos.tasks.membershipsOf(['a', 'c'], ['l1', 'l3']);
    expect([some, both, await repos.tasks.membershipsOf([], [])]).toEqual([
      all.filter((m) => m.listId === 'l1' || m.taskId === 'c'), all.filter((m) => ['l1', 'l3'].includes(m.listId) || m.taskId === 'c'), [],
    ]);
  });

  it('finds a few memberships by key, without walking every list', async () => {
    const db = await migratedStore(harness);
    const asked: { sql: string; params: readonly BindValue[] }[] = [];
    const repos = makeRepos({ ...db, selectColumns: undefined, select: (sql, params = []) => (asked.push({ sql, params }), db.select(sql, params)) });
    await repos.tasks.membershipsOf(['a'], ['l1']);
    const plan = await db.select(`EXPLAIN QUERY PLAN ${asked[0].sql}`, asked[0].params);
    // The membership rows are reached by rowid from the keys asked; a search of `m` by list would visit every list's rows.
    expect(plan.map((r) => String(r.detail)).filter((d) => /\b(SCAN|SEARCH) m\b/.test(d))).toEqual(['SEARCH m USING INTEGER PRIMARY KEY (rowid=?)']);
  });

  it('skips a damaged row, loads the rest and reports it', async () => {
    const { db, repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 'ok', listId: 'l1', title: 'ok' });
    await repos.tasks.create({ id: 'bad', listId: 'l1', title: 'bad' });
    await db.execute("UPDATE tasks SET extra_json = 'not json' WHERE id = 'bad'");
    expect((await repos.tasks.listAll()).map((t) => t.id)).toEqual(['ok']);
    expect(repos.store.diagnostics().invalidRows).toEqual([{ table: 'tasks', id: 'bad', issues: ['extra_json: invalid JSON'] }]);
  });

  it('keeps an upgraded task with an unreadable rule and due date, its subtasks and its stored text', async () => {
    const { db, repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 'old', listId: 'l1', title: 'old' });
    await repos.tasks.create({ id: 'kid', listId: 'l1', title: 'kid', parentId: 'old' });
    await db.execute("UPDATE tasks SET recurrence = '{bad', due_date = '2024-13-45T99:00' WHERE id = 'old'");
    expect((await repos.tasks.listAll()).map((t) => [t.id, t.dueDate, t.recurrence])).toEqual([['old', null, null], ['kid', null, null]]);
    expect((await repos.tasks.get('old'))?.extra).toEqual({ unreadable: { recurrence: '{bad', due_date: '2024-13-45T99:00' } });
    expect(repos.store.diagnostics().invalidRows).toEqual([{
      table: 'tasks', id: 'old', issues: ['recurrence: invalid JSON', 'dueDate: not a local date or a legacy ISO datetime'],
    }]);
    await repos.tasks.update('old', { title: 'renamed' });
    expect(await rows(db, "SELECT title, recurrence, due_date FROM tasks WHERE id = 'old'")).toEqual([
      { title: 'renamed', recurrence: '{bad', due_date: '2024-13-45T99:00' },
    ]);
  });

  it('attaches live tags sorted by name', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    const work = await repos.tags.createTag('work');
    const home = await repos.tags.createTag('home');
    const gone = await repos.tags.createTag('old');
    await repos.tags.setTaskTags('t', [work.id, home.id, gone.id]);
    await repos.tags.remove(gone.id);
    expect((await repos.tasks.get('t'))?.tags.map((t) => t.name)).toEqual(['home', 'work']);
    expect((await repos.tags.createTag('old')).deletedAt).toBeNull();
  });

  it('restores only with the stamp of its own delete', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    const removal = await repos.tasks.remove('t');
    expect(await repos.tasks.restore('t', '2000-01-01T00:00:00.000Z')).toBe(false);
    expect(await repos.tasks.get('t')).toBeNull();
    expect(await repos.tasks.restore('t', removal.stamp)).toBe(true);
  });
});

describe('removing lists and projects', () => {
  it('keeps a task filed elsewhere and deletes one filed only here, undoable by stamp', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L1' });
    await repos.lists.create({ id: 'l2', title: 'L2' });
    await repos.tasks.create({ id: 'both', listId: 'l1', title: 'both' });
    await repos.tasks.setTaskLists('both', ['l1', 'l2']);
    await repos.tasks.create({ id: 'only', listId: 'l1', title: 'only' });
    await repos.tasks.create({ id: 'kid', listId: 'l1', title: 'kid', parentId: 'only' });
    const removal = await repos.lists.remove('l1');
    expect(await repos.tasks.get('both')).toMatchObject({ listId: 'l2' });
    expect(await repos.tasks.listsOf('both')).toEqual(['l2']);
    expect(removal.ids.tasks).toEqual(['only', 'kid']);
    await repos.apply([{ kind: 'list.untombstone', id: 'l1', stamp: removal.stamp }], { now: '2026-03-02T00:00:00.000Z', origin: 'command' });
    expect(await repos.tasks.restore('only', removal.stamp)).toBe(true);
    expect((await repos.tasks.listByList('l1')).map((t) => t.id)).toEqual(['only', 'kid']);
  });

  it('keeps a list that another project also holds', async () => {
    const { repos } = await setup();
    await repos.projects.create({ id: 'p1', name: 'P1' });
    await repos.projects.create({ id: 'p2', name: 'P2' });
    await repos.lists.create({ id: 'own', title: 'own' });
    await repos.lists.create({ id: 'shared', title: 'shared' });
    await repos.projects.setListProjects('own', ['p1']);
    await repos.projects.setListProjects('shared', ['p1', 'p2']);
    await repos.projects.remove('p1', 'all');
    expect((await repos.lists.list()).map((l) => l.id)).toEqual(['shared']);
    expect(await repos.projects.projectsOf('shared')).toEqual(['p2']);
  });
});

describe('side records', () => {
  it('totals time without going below zero', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    const entry = { taskId: 't', startedAt: '2026-03-01T09:00:00.000Z', deviceId: 'd' };
    await repos.timeEntries.append({ ...entry, id: 'e1', kind: 'session', seconds: 600, endedAt: '2026-03-01T09:10:00.000Z' });
    await repos.timeEntries.append({ ...entry, id: 'e2', kind: 'adjustment', seconds: -900 });
    expect(await repos.timeEntries.totals(['t'])).toEqual({ t: 0 });
    await expect(repos.timeEntries.append({ ...entry, id: 'e3', kind: 'session', seconds: 5 })).rejects.toThrow(
      'time entry e3: a session has an end',
    );
  });

  it('lets a legacy comment over the limit be edited down but not up', async () => {
    const { db, repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    await repos.comments.add({ id: 'c1', taskId: 't', body: 'short' });
    await db.execute('UPDATE comments SET body = $1', ['x'.repeat(12_000)]);
    await expect(repos.comments.update('c1', 'y'.repeat(11_000))).resolves.toMatchObject({ id: 'c1' });
    await db.execute('UPDATE comments SET body = $1', ['x'.repeat(12_000)]);
    await expect(repos.comments.update('c1', 'y'.repeat(12_001))).rejects.toThrow('body is longer than 10000 characters');
  });

  it('refuses a dependency that would close a loop', async () => {
    const { repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    for (const id of ['a', 'b']) await repos.tasks.create({ id, listId: 'l1', title: id });
    await repos.dependencies.link('a', 'b');
    await expect(repos.dependencies.link('b', 'a')).rejects.toBeInstanceOf(CycleError);
    expect((await repos.dependencies.forTask('b')).predecessors.map((d) => d.predecessorId)).toEqual(['a']);
  });

  it('pages activity and matches nothing for an empty kind list', async () => {
    const { repos } = await setup();
    for (const [id, at] of [['e1', '2026-01-01T00:00:00.000Z'], ['e2', '2026-01-02T00:00:00.000Z'], ['e3', '2026-01-02T00:00:00.000Z']]) {
      await repos.activity.append({ id, at: at as string, entityType: 'task', entityId: 't', taskId: 't', kind: 'done', payload: {} });
    }
    expect(await repos.activity.listRecent({ kinds: [] }, { limit: 10 })).toEqual([]);
    const first = await repos.activity.listByTask('t', { limit: 2 });
    expect(first.map((e) => e.id)).toEqual(['e3', 'e2']);
    const last = first[1] as (typeof first)[number];
    const next = await repos.activity.listByTask('t', { limit: 2, before: { at: last.at, seq: last.seq } });
    expect(next.map((e) => e.id)).toEqual(['e1']);
  });

  it('hides a version identical to a newer one', async () => {
    const { db, repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    await repos.tasks.create({ id: 't', listId: 'l1', title: 't' });
    await repos.tasks.update('t', { title: 'u' });
    await db.execute('INSERT INTO task_versions (id, task_id, snapshot, updated_at, captured_at) SELECT id || \'b\', task_id, snapshot, updated_at, captured_at FROM task_versions');
    expect(await repos.versions.listByTask('t')).toHaveLength(1);
  });
});

describe('store upkeep', () => {
  it('purges old tombstones but keeps a parent of a live child and rows still in the outbox', async () => {
    const { db, repos } = await setup();
    await repos.lists.create({ id: 'l1', title: 'L' });
    for (const id of ['gone', 'parent', 'queued']) await repos.tasks.create({ id, listId: 'l1', title: id });
    await repos.tasks.create({ id: 'child', listId: 'l1', title: 'child', parentId: 'parent' });
    await repos.attachments.add({ id: 'a1', taskId: 'gone', name: 'f', localPath: '/files/a1' });
    await db.execute("UPDATE tasks SET deleted_at = '2026-01-01T00:00:00.000Z' WHERE id IN ('gone', 'parent', 'queued')");
    await db.execute("INSERT INTO sync_outbox (entity, id, op, updated_at, origin) VALUES ('task', 'queued', 'delete', 'x', 'y')");
    const result = await repos.store.purgeTombstones('2026-02-01T00:00:00.000Z');
    expect(result).toEqual({ before: '2026-02-01T00:00:00.000Z', counts: { tasks: 1 }, localPaths: ['/files/a1'] });
    expect(await rows(db, 'SELECT id FROM tasks ORDER BY id')).toEqual([{ id: 'child' }, { id: 'parent' }, { id: 'queued' }]);
    expect(await rows(db, 'SELECT applying FROM sync_ctl')).toEqual([{ applying: 0 }]);
  });

  it('reports the schema, the origin and sample data', async () => {
    const { repos } = await setup();
    expect(await repos.store.info()).toEqual({ schemaVersion: 26, origin: 'dev-test', synced: false });
    expect(await repos.sample.hasSampleData()).toBe(false);
    await repos.lists.create({ id: 'l1', title: 'L', isSample: true });
    expect(await repos.sample.hasSampleData()).toBe(true);
  });
});
