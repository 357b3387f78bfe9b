import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { createRandomIds } from '../core/ids';
import type { SqlExecutor } from '../store/executor';
import { sqliteDialect } from '../store/rows/dialect';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { createRepositories, type Repositories } from '../store/repos/repositories';
import { backupBytes, buildBackup } from './backup-document';
import { restoreData } from './restore';
import { restoreLimits } from './backup-controller';
import { boundedParseBudget, scanJsonText } from '../core/validation/json-cost';
import { detectBackupFormat } from './backup-check';

let harness: Harness;
const NOW = '2026-03-01T10:00:00.000Z';
const LATER = '2026-03-02T10:00:00.000Z';
const meta = { now: NOW, appVersion: '2.0.0', source: { kind: 'device' as const, label: 'device' } };

function reposOf(db: SqlExecutor, clock = () => new Date(NOW)): Repositories {
  let n = 0;
  const ids = createRandomIds(() => `00000000-0000-4000-8000-${String((n += 1)).padStart(12, '0')}`);
  return createRepositories(db, sqliteDialect, { ids, clock, origin: 'dev-test' });
}

async function seeded(): Promise<{ db: SqlExecutor; repos: Repositories }> {
  const db = await migratedStore(harness);
  const repos = reposOf(db);
  await repos.lists.create({ id: 'l1', title: 'Home', isDefault: true });
  await repos.tasks.create({ id: 't1', listId: 'l1', title: 'Water the plants', dueDate: '2026-03-02' });
  await repos.tasks.create({ id: 't2', listId: 'l1', title: 'Child', parentId: 't1' });
  await repos.tags.createTag('garden');
  await repos.comments.add({ id: 'c1', taskId: 't1', body: 'twice a week', authorName: 'Sam' });
  await repos.attachments.add({ id: 'a1', taskId: 't1', name: 'plan.pdf', sizeBytes: 12, mime: 'application/pdf', localPath: '/data/attachments/a1-plan.pdf' });
  await repos.locks.set('list', 'l1');
  return { db, repos };
}

const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);
const titles = async (db: SqlExecutor) => (await db.select('SELECT id, title, deleted_at FROM tasks ORDER BY id', [])).map((r) => [r.id, r.title, r.deleted_at]);

beforeAll(() => { harness = startHarness(); });
afterAll(() => harness?.stop());

describe('backup and restore', () => {
  it('exports the own records without device-only fields, and restores them into a changed store', async () => {
    const { db, repos } = await seeded();
    const backup = text(backupBytes(await buildBackup(repos, meta)));
    expect(backup).not.toContain('/data/attachments');
    const doc = JSON.parse(backup) as { data: { tasks: unknown[]; taskLists: unknown[] }; lockedOnThisDevice: unknown[] };
    expect(doc.data.tasks).toHaveLength(2);
    expect(doc.lockedOnThisDevice).toEqual([{ entityType: 'list', entityId: 'l1' }]);

    // Edits after the backup: a renamed task and a new one are put back as they were.
    await repos.tasks.update('t1', { title: 'Renamed' });
    await repos.tasks.create({ id: 't3', listId: 'l1', title: 'After the backup' });
    await repos.locks.clear('list', 'l1');
    const result = await restoreData(repos, backup, { now: LATER, synced: false, maxBytes: 33554432, maxValues: 1_500_000 });
    expect(result).toMatchObject({ tombstoned: 1, sharedSkipped: 0, restoredBy: { tasks: 2, lists: 1, comments: 1, attachments: 1 } });
    expect(await titles(db)).toEqual([['t1', 'Water the plants', null], ['t2', 'Child', null], ['t3', 'After the backup', LATER]]);
    expect(await repos.locks.list()).toEqual([{ entityType: 'list', entityId: 'l1' }]);
    // The device's own file path stays with the restored attachment.
    expect((await db.select('SELECT local_path FROM attachment_files', [])).map((r) => r.local_path)).toEqual(['/data/attachments/a1-plan.pdf']);

    // Twice in a row: nothing changes, no history is doubled.
    const before = await db.select('SELECT COUNT(*) AS n FROM events', []);
    await restoreData(repos, backup, { now: LATER, synced: false });
    expect(await titles(db)).toEqual([['t1', 'Water the plants', null], ['t2', 'Child', null], ['t3', 'After the backup', LATER]]);
    expect(await db.select('SELECT COUNT(*) AS n FROM events', [])).toEqual(before);
  });

  // Several rows of each kind a task carries, in more than one list, with removed rows beside the live ones:
  // pins which rows the export reads and their order, and what a restore of it does.
  it('exports and restores the same records for a store with subtasks, tags, attachments and removed rows', async () => {
    const db = await migratedStore(harness);
    let tick = 0;
    const repos = reposOf(db, () => new Date(Date.parse(NOW) + (tick += 1) * 1000));
    await repos.lists.create({ id: 'home', title: 'Home', isDefault: true });
    await repos.lists.create({ id: 'work', title: 'Work' });
    for (const [id, listId, parentId] of [['report', 'work', null], ['garden', 'home', null], ['seeds', 'home', 'garden'], ['old', 'home', null], ['paint', 'home', null]] as const) {
      await repos.tasks.create({ id, listId, title: id, parentId });
    }
    const green = await repos.tags.createTag('green');
    const gone = await repos.tags.createTag('gone');
    await repos.tags.addTaskTag('garden', green.id);
    await repos.tags.addTaskTag('seeds', green.id);
    await repos.tags.addTaskTag('paint', gone.id);
    for (const [id, taskId] of [['cm1', 'garden'], ['cm2', 'report'], ['cm3', 'garden'], ['cm4', 'garden'], ['cm5', 'old'], ['cm6', 'seeds']] as const) {
      await repos.comments.add({ id, taskId, body: id, authorName: 'Sam' });
    }
    for (const [id, taskId] of [['at1', 'garden'], ['at2', 'garden'], ['at3', 'report'], ['at4', 'seeds'], ['at5', 'old']] as const) {
      await repos.attachments.add({ id, taskId, name: `${id}.txt`, sizeBytes: 3, mime: 'text/plain' });
    }
    for (const [id, title] of [['garden', 'Garden'], ['report', 'Report'], ['garden', 'Garden beds'], ['old', 'Old']] as const) await repos.tasks.update(id, { title });
    // A version identical to another one is shown once.
    await db.execute("INSERT INTO task_versions (id, task_id, snapshot, updated_at, captured_at) SELECT id || 'b', task_id, snapshot, updated_at, captured_at FROM task_versions WHERE task_id = 'report'");
    await repos.comments.remove('cm4');
    await repos.attachments.remove('at3');
    await repos.tags.remove(gone.id);
    await repos.tasks.remove('old');

    const backup = text(backupBytes(await buildBackup(repos, meta)));
    const doc = JSON.parse(backup) as { data: Record<string, Record<string, unknown>[]>; sharedSnapshot: Record<string, unknown[]> };
    const rows = (key: string, ...fields: string[]) => doc.data[key]?.map((r) => fields.map((f) => r[f]).join(' '));
    expect({
      tasks: rows('tasks', 'id', 'parentId'),
      tags: rows('tags', 'name'),
      taskTags: rows('taskTags', 'taskId'),
      taskLists: rows('taskLists', 'taskId', 'listId'),
      comments: rows('comments', 'id', 'taskId'),
      attachments: rows('attachments', 'id', 'taskId'),
      taskVersions: rows('taskVersions', 'taskId', 'updatedAt'),
    }).toEqual({
      tasks: ['garden ', 'seeds garden', 'paint ', 'report '],
      tags: ['green'],
      taskTags: ['garden', 'seeds'],
      taskLists: ['garden home', 'paint home', 'report work'],
      comments: ['cm1 garden', 'cm3 garden', 'cm6 seeds', 'cm2 report'],
      attachments: ['at2 garden', 'at1 garden', 'at4 seeds'],
      taskVersions: ['garden 2026-03-01T10:00:24.000Z', 'garden 2026-03-01T10:00:04.000Z', 'report 2026-03-01T10:00:03.000Z'],
    });
    expect(Object.values(doc.sharedSnapshot).flat()).toEqual([]);

    // Put back over later edits, then into an empty store: both read back as the same document.
    await repos.tasks.update('garden', { title: 'Changed' });
    await repos.comments.remove('cm1');
    await repos.attachments.add({ id: 'at6', taskId: 'seeds', name: 'later.txt', sizeBytes: 1, mime: 'text/plain' });
    const result = await restoreData(repos, backup, { now: LATER, synced: false });
    expect(result).toMatchObject({
      restored: 14, tombstoned: 1, sharedSkipped: 0, tagsMerged: 0, stamp: LATER,
      restoredBy: { lists: 2, projects: 0, tags: 1, tasks: 4, comments: 4, attachments: 3, templates: 0, smartLists: 0 },
      facts: { kind: 'v2', droppedRows: 0, counts: { tasks: 4, taskLists: 3, taskTags: 2, comments: 4, attachments: 3, taskVersions: 3 } },
    });
    expect(await db.select("SELECT id FROM attachments WHERE deleted_at IS NULL ORDER BY id", [])).toEqual(['at1', 'at2', 'at4'].map((id) => ({ id })));
    // The rename and its undoing stay in the history; everything else reads back as it was.
    const withoutVersions = (json: string) => ({ ...JSON.parse(json), data: { ...JSON.parse(json).data, taskVersions: [] } });
    expect(withoutVersions(text(backupBytes(await buildBackup(repos, meta))))).toEqual(withoutVersions(backup));
    const fresh = reposOf(await migratedStore(harness));
    expect(await restoreData(fresh, backup, { now: LATER, synced: false })).toMatchObject({ restored: 14, tombstoned: 0 });
    // Each task's versions too, newest first as they were.
    expect(text(backupBytes(await buildBackup(fresh, meta)))).toEqual(backup);
  });

  const valid = () => ({ format: 'nivora-backup', version: 2, app: 'nivora', appVersion: '2.0.0', schema: 26, exportedAt: NOW, data: {
    lists: [{ id: 'l1', title: 'L', color: null, order: 0, parentId: null, dueDate: null, isDefault: true, isSample: false, extra: {}, createdAt: NOW, updatedAt: NOW, deletedAt: null }],
  } });
  const tag = (id: string, name: string) => ({ id, name, color: null, isSample: false, extra: {}, updatedAt: NOW, deletedAt: null });
  const dependency = (id: string, predecessorId: string, successorId: string) => ({ id, predecessorId, successorId, createdAt: NOW, updatedAt: NOW, deletedAt: null });
  const task = (id: string, extra: Record<string, unknown> = {}) => ({
    id, listId: 'l1', parentId: null, title: id, status: 'todo', importance: 'none', urgency: 'none', effort: 1, order: 0, createdAt: NOW, updatedAt: NOW, ...extra,
  });

  it.each([
    ['not JSON', () => '{"format":', 'invalid'],
    ['a list', () => '[]', 'invalid'],
    ['one byte over the size, as too large', () => JSON.stringify(valid()).padEnd(101, ' '), 'too_large', 100],
    ['version 1', () => JSON.stringify({ ...valid(), version: 1 }), 'invalid'],
    ['version 3, even malformed', () => JSON.stringify({ format: 'nivora-backup', version: 3 }), 'newer'],
    ['schema 27', () => JSON.stringify({ ...valid(), schema: 27 }), 'newer'],
    ['a task of an unknown status', () => JSON.stringify({ ...valid(), data: { ...valid().data, tasks: [task('t1', { status: 'maybe' })] } }), 'invalid'],
    ['tasks without a list', () => JSON.stringify({ ...valid(), data: { tasks: [task('t1')] } }), 'invalid'],
    ['a row whose share id is not an id', () => JSON.stringify({ ...valid(), data: { lists: [{ ...valid().data.lists[0], shareId: 'share:1' }] } }), 'invalid'],
    // What the store's unique rules and the checks' recursion would refuse only after the user confirmed.
    ['two tags of one name', () => JSON.stringify({ ...valid(), data: { ...valid().data, tags: [tag('g1', 'home'), tag('g2', 'home')] } }), 'invalid'],
    ['two dependencies of one pair', () => JSON.stringify({ ...valid(), data: { ...valid().data, tasks: [task('ta'), task('tb')],
      dependencies: [dependency('d1', 'ta', 'tb'), dependency('d2', 'ta', 'tb')] } }), 'invalid'],
    ['a list extra nested 300,000 deep', () => JSON.stringify(valid()).replace('"extra":{}', `"extra":${'{"a":'.repeat(300_000)}1${'}'.repeat(300_000)}`), 'invalid'],
    // Dates that do not exist.
    ['a due date of 31 February', () => JSON.stringify({ ...valid(), data: { ...valid().data, tasks: [task('t1', { dueDate: '2026-02-31' })] } }), 'invalid'],
    ['a start date of 29 February in a common year', () => JSON.stringify({ ...valid(), data: { ...valid().data, tasks: [task('t1', { startDate: '2025-02-29' })] } }), 'invalid'],
    ['a list due on 30 February', () => JSON.stringify({ ...valid(), data: { lists: [{ ...valid().data.lists[0], dueDate: '2026-02-30' }] } }), 'invalid'],
    ['a list due at a time of 31 April', () => JSON.stringify({ ...valid(), data: { lists: [{ ...valid().data.lists[0], dueDate: '2026-04-31T09:00:00.000Z' }] } }), 'invalid'],
  ])('refuses %s and leaves the store as it was', async (_label, input, code, maxBytes?: number) => {
    const { db, repos } = await seeded();
    const before = await titles(db);
    await expect(restoreData(repos, input(), { now: LATER, synced: false, ...(maxBytes ? { maxBytes } : {}) })).rejects.toMatchObject({ code });
    expect(await titles(db)).toEqual(before);
  });

  // The store keeps a removed tag's name and a removed dependency's pair: a backup row that shares
  // them is written under the store's id instead of failing the whole restore on a unique rule.
  it.each([
    ['a tag named like a removed one', async (repos: Repositories) => repos.tags.remove((await repos.tags.createTag('errands')).id),
      "SELECT name || ' ' || (deleted_at IS NULL) AS row FROM tags WHERE name = 'errands'", ['errands 1']],
    ['a dependency the store holds under another id', async (repos: Repositories) => void (await repos.dependencies.link('ta', 'tb')),
      "SELECT (deleted_at IS NULL) || ' ' || COUNT(*) AS row FROM task_dependencies", ['1 1']],
    ['a dependency the store removed under another id', async (repos: Repositories) => void (await repos.dependencies.unlink((await repos.dependencies.link('ta', 'tb')).id)),
      "SELECT (deleted_at IS NULL) || ' ' || COUNT(*) AS row FROM task_dependencies", ['1 1']],
  ])('restores %s', async (_label, before, query, rows) => {
    const { db, repos } = await seeded();
    await repos.tasks.create({ id: 'ta', listId: 'l1', title: 'A' });
    await repos.tasks.create({ id: 'tb', listId: 'l1', title: 'B' });
    await before(repos);
    const doc = { ...valid(), data: { ...valid().data, tasks: [task('ta'), task('tb')], taskLists: [{ taskId: 'ta', listId: 'l1', order: 0 }], tags: [tag('g9', 'errands')], taskTags: [{ taskId: 'ta', tagId: 'g9' }],
      dependencies: [dependency('d9', 'ta', 'tb')] } };
    await restoreData(repos, JSON.stringify(doc), { now: LATER, synced: false });
    expect((await db.select(query, [])).map((r) => r.row)).toEqual(rows);
    expect((await repos.tasks.listAll()).find((t) => t.id === 'ta')?.tags.map((t) => t.name)).toEqual(['errands']);
  });

  // A large store's own export (30,000 tasks, two events each) holds more JSON values than the old
  // fixed budget of 1.5 M: any text within the byte limit is read. Many small values in one record stand in for many records.
  it('reads back an export of more values than 1.5 million under the backup page limits', async () => {
    const { repos } = await seeded();
    const doc = await buildBackup(repos, meta);
    const marks = Array.from({ length: 1_600_000 }, () => 0);
    const backup = JSON.stringify({ ...doc, data: { ...doc.data, lists: doc.data.lists.map((l) => ({ ...l, extra: { marks } })) } });
    expect(scanJsonText(backup, boundedParseBudget)).toBe(false);
    expect(detectBackupFormat(backup, restoreLimits).facts.counts.tasks).toBe(2);
  });

  it('makes tasks on a parent cycle roots and drops rows whose task is missing', async () => {
    const { db, repos } = await seeded();
    const doc = { ...valid(), data: { ...valid().data,
      tasks: [task('ta', { parentId: 'tb' }), task('tb', { parentId: 'ta' }), task('tc', { listId: 'gone' })],
      comments: [{ id: 'cx', taskId: 'nowhere', body: 'x', authorId: null, authorName: null, editedAt: null, createdAt: NOW, updatedAt: NOW, deletedAt: null }],
    } };
    const result = await restoreData(repos, JSON.stringify(doc), { now: LATER, synced: false });
    expect(result.facts).toMatchObject({ reparented: 2, rehomed: 1, droppedRows: 1 });
    expect((await db.select('SELECT id, parent_id, list_id FROM tasks WHERE deleted_at IS NULL ORDER BY id', [])).map((r) => [r.id, r.parent_id, r.list_id]))
      .toEqual([['ta', null, 'l1'], ['tb', null, 'l1'], ['tc', null, 'l1']]);
  });
  it('merges a backup tag into the live store tag of its name, which stays', async () => {
    const { db, repos } = await seeded();
    await repos.tasks.create({ id: 'ta', listId: 'l1', title: 'A' });
    const [garden] = await db.select("SELECT id FROM tags WHERE name = 'garden'", []);
    const doc = { ...valid(), data: { ...valid().data, tasks: [task('ta')], taskLists: [{ taskId: 'ta', listId: 'l1', order: 0 }],
      tags: [tag('g9', 'garden')], taskTags: [{ taskId: 'ta', tagId: 'g9' }] } };
    expect(await restoreData(repos, JSON.stringify(doc), { now: LATER, synced: false })).toMatchObject({ tagsMerged: 1, restoredBy: { tags: 0 } });
    expect((await db.select('SELECT id, deleted_at FROM tags', [])).map((r) => [r.id, r.deleted_at])).toEqual([[garden?.id, null]]);
    expect((await db.select("SELECT tag_id FROM task_tags WHERE task_id = 'ta'", [])).map((r) => r.tag_id)).toEqual([garden?.id]);
  });

  // A device store keeps each row's own time; a synced one stamps every written row after the newest it held.
  it.each([
    [false, NOW],
    [true, '2026-03-01T10:00:00.001Z'],
  ])('on a store synced %s, restored rows carry %s', async (synced, at) => {
    const { db, repos } = await seeded();
    const doc = { ...valid(), data: { ...valid().data, tasks: [task('ta')], taskLists: [{ taskId: 'ta', listId: 'l1', order: 0 }] } };
    expect((await restoreData(repos, JSON.stringify(doc), { now: NOW, synced })).stamp).toBe(synced ? at : NOW);
    expect((await db.select("SELECT updated_at FROM tasks WHERE id = 'ta'", [])).map((r) => r.updated_at)).toEqual([at]);
  });

  // Locks follow the backup only for lists it wrote: the store's lock it does not name is cleared, one on a list it lacks is not set.
  it('sets only the locks of lists it wrote', async () => {
    const { repos } = await seeded();
    const doc = { ...valid(), lockedOnThisDevice: [{ entityType: 'list', entityId: 'l_absent' }] };
    await restoreData(repos, JSON.stringify(doc), { now: LATER, synced: false });
    expect(await repos.locks.list()).toEqual([]);
  });

  // A list someone shares with the user, as sync leaves it in the store: the backup neither overwrites nor removes its rows.
  it('leaves the rows of a list shared with the user as they are', async () => {
    const { db, repos } = await seeded();
    await repos.lists.create({ id: 'l_shared', title: 'Theirs' });
    await repos.tasks.create({ id: 't_shared', listId: 'l_shared', title: 'Their task' });
    await db.execute("INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('sh1', 'list', 'l_shared', 'Theirs', 'editor', 'active', 'u_other', $1)", [NOW]);
    await db.execute("INSERT INTO row_shares (entity, id, share_id) VALUES ('list', 'l_shared', 'sh1'), ('task', 't_shared', 'sh1')", []);
    const doc = { ...valid(), data: { lists: [...valid().data.lists, { ...valid().data.lists[0], id: 'l_shared', title: 'Renamed in the backup', isDefault: false }],
      tasks: [task('t_shared', { listId: 'l_shared', title: 'Renamed too' })] } };
    const result = await restoreData(repos, JSON.stringify(doc), { now: LATER, synced: false });
    expect(result.sharedSkipped).toBe(2);
    expect((await db.select("SELECT title, deleted_at FROM lists WHERE id = 'l_shared' UNION ALL SELECT title, deleted_at FROM tasks WHERE id = 't_shared'", []))
      .map((r) => [r.title, r.deleted_at])).toEqual([['Theirs', null], ['Their task', null]]);
  });
});
