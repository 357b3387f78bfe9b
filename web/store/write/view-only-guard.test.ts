// The store's own rule on shared lists, enforced whatever a window's snapshot said:
// the user's writes never touch a task of a list this account may only view.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { isRefusal, ViewOnlyError } from '../../core/errors';
import type { SqlExecutor } from '../executor';
import { sqliteDialect } from '../rows/dialect';
import { at, listRow, migratedStore, rows, T0, taskRow } from '../testing/fixtures';
import { startHarness, type Harness } from '../testing/harness-executor';
import { applyOps } from './apply';
import type { WriteOp } from './ops';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const T1 = '2026-03-01T11:00:00.000Z';

async function share(db: SqlExecutor, entity: 'list' | 'project', entityId: string, role: string, status = 'active') {
  await db.execute(
    'INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ($1, $2, $3, $4, $5, $6, NULL, $7)',
    [`share_${entityId}`, entity, entityId, entityId, role, status, T0],
  );
}

/**
 * Lists: mine (not shared), edit (shared as editor), view (shared as viewer), inProj (in a
 * project shared as viewer), mixed (in that project, with its own editor share).
 * One task in each, and `view1` under the viewer list's task.
 */
async function sharedStore(): Promise<SqlExecutor> {
  const db = await migratedStore(harness);
  await applyOps(db, sqliteDialect, [
    ...['mine', 'edit', 'view', 'inProj', 'mixed'].map((id): WriteOp => ({ kind: 'list.insert', row: listRow(id) })),
    { kind: 'project.insert', row: { id: 'proj', name: 'Shared project' } },
    { kind: 'listProject.add', listId: 'inProj', projectId: 'proj' },
    { kind: 'listProject.add', listId: 'mixed', projectId: 'proj' },
    { kind: 'tag.insert', row: { id: 'tag', name: 'soon', color: null } },
    ...['mine', 'edit', 'view', 'inProj', 'mixed'].map((id): WriteOp => ({ kind: 'task.insert', row: taskRow(`t_${id}`, id) })),
    { kind: 'task.insert', row: taskRow('view1', 'view', { parentId: 't_view' }) },
  ], at(T0));
  await share(db, 'list', 'edit', 'editor');
  await share(db, 'list', 'view', 'viewer');
  await share(db, 'project', 'proj', 'viewer');
  await share(db, 'list', 'mixed', 'editor');
  return db;
}

/** Everything a task write may change. */
const fingerprint = async (db: SqlExecutor) => [
  await rows(db, 'SELECT id, title, list_id, parent_id, deleted_at, updated_at FROM tasks ORDER BY id'),
  await rows(db, 'SELECT task_id, list_id FROM task_lists ORDER BY task_id, list_id'),
  await rows(db, 'SELECT task_id, tag_id FROM task_tags ORDER BY task_id, tag_id'),
];

const update = (id: string): WriteOp => ({ kind: 'task.update', id, patch: { title: 'Changed' } });

describe('writes on a list this account may only view', () => {
  it.each<[string, WriteOp[], string?]>([
    ['an edit of its task', [update('t_view')]],
    ['an undo on its task', [update('t_view')], 'undo'],
    ['an edit of a subtask of its task', [update('view1')]],
    ['an edit of a task in a project shared as viewer', [update('t_inProj')]],
    ['a tag on its task', [{ kind: 'taskTag.add', taskId: 't_view', tagId: 'tag' }]],
    ['deleting its task', [{ kind: 'task.tombstoneSubtree', rootId: 't_view' }]],
    ['a new task in it', [{ kind: 'task.insert', row: taskRow('new', 'view') }]],
    ['a new subtask under its task', [{ kind: 'task.insert', row: taskRow('new', 'mine', { parentId: 't_view' }) }]],
    ['moving one of my tasks home to it', [{ kind: 'task.setHome', id: 't_mine', listId: 'view' }]],
    ['adding it to one of my tasks\u2019 lists', [{ kind: 'task.setLists', taskId: 't_mine', listIds: ['mine', 'view'] }]],
    ['moving one of my tasks under its task', [{ kind: 'task.move', updates: [{ id: 't_mine', parentId: 't_view', order: 0 }] }]],
    ['reordering it', [{ kind: 'task.reorderInList', listId: 'view', ids: ['t_view'] }]],
    ['an edit of mine in the same call', [update('t_mine'), update('t_view')]],
  ])('refuses %s and writes nothing', async (_label, ops, origin = 'command') => {
    const db = await sharedStore();
    const before = await fingerprint(db);
    const refused = applyOps(db, sqliteDialect, ops, at(T1, { origin }));
    await expect(refused).rejects.toBeInstanceOf(ViewOnlyError);
    // A refusal, not a failure: no retry of the same writes is tried.
    expect(isRefusal(await refused.catch((e: unknown) => e))).toBe(true);
    expect(await fingerprint(db)).toEqual(before);
  });

  it.each<[string, WriteOp[], string]>([
    ['my own list', [update('t_mine')], 'command'],
    ['a list shared as editor', [update('t_edit')], 'command'],
    ['a list with its own editor share in a viewer project', [update('t_mixed')], 'command'],
    ['an undo on a list shared as editor', [update('t_edit')], 'undo'],
    // Rows that arrive from elsewhere are not the user's edits.
    ['a restore over the viewer list', [update('t_view')], 'restore'],
    ['an import over the viewer list', [update('t_view')], 'import'],
  ])('writes to %s', async (_label, ops, origin) => {
    const db = await sharedStore();
    await applyOps(db, sqliteDialect, ops, at(T1, { origin }));
    const titles = await rows(db, "SELECT id FROM tasks WHERE title = 'Changed'");
    expect(titles.map((r) => r.id)).toEqual([ops[0]?.kind === 'task.update' ? ops[0].id : '']);
  });

  it('follows the role as it is when the write runs', async () => {
    const db = await sharedStore();
    await db.execute("UPDATE shares SET role = 'viewer' WHERE entity_id = 'edit'");
    await expect(applyOps(db, sqliteDialect, [update('t_edit')], at(T1))).rejects.toBeInstanceOf(ViewOnlyError);
    await db.execute("UPDATE shares SET role = 'editor' WHERE entity_id = 'edit'");
    await applyOps(db, sqliteDialect, [update('t_edit')], at(T1));
    expect((await rows(db, "SELECT title FROM tasks WHERE id = 't_edit'"))[0]?.title).toBe('Changed');
  });
});
