// The sidebar's and dialogs' commands on a real store through the plugin harness.
import { describe, expect, it, vi } from 'vitest';
import type { SqlExecutor } from '../../store/executor';
import type { WriteOp } from '../../commands/store-shapes';
import { appsOnStore } from '../../app/testing/app-on-store';
import { confirmListDelete, confirmProjectDelete, deleteFacts, readDeleteCounts, type WorkspaceSharing } from './delete-flow';
import { commitName } from './inline-names';
import { runListAction } from './sidebar-actions';
import { prepareWorkspace } from './workspace-app';

const seed: WriteOp[] = [
  { kind: 'project.insert', row: { id: 'P', name: 'Work', order: 0 } },
  { kind: 'list.insert', row: { id: 'A', title: 'Errands', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'Home', order: 1 } },
  { kind: 'listProject.add', listId: 'A', projectId: 'P' },
  { kind: 'task.insert', row: { id: 'r', listId: 'A', title: 'Pay rent' } },
  { kind: 'task.setLists', taskId: 'r', listIds: ['A'] },
];

type Sql = Pick<SqlExecutor, 'select'>;
const live = (executor: Sql, table: 'lists' | 'projects', column: string) =>
  executor.select(`SELECT id, ${column} AS v FROM ${table} WHERE deleted_at IS NULL ORDER BY "order", id`);

function fakeSharing(shared: string[], end: (id: string) => Promise<boolean>) {
  const calls: string[] = [];
  const sharing: WorkspaceSharing = {
    ownedShare: (_kind, id) => (shared.includes(id) ? ['Sam'] : null),
    endShare: async (_kind, id) => {
      calls.push(`end:${id}`);
      return end(id);
    },
    load: async () => undefined,
    subscribe: () => () => undefined,
  };
  return { sharing, calls };
}

function must<T>(value: T | null | undefined): T {
  if (value === null || value === undefined) throw new Error('the record is live, so its facts exist');
  return value;
}

describe('the workspace sidebar on the store', () => {
  const store = appsOnStore();

  it('creates a project and a list in its scope, renames, colours and moves them', async () => {
    const { app, executor } = await store.open(seed);
    expect(await commitName(app, { kind: 'project', mode: 'create', text: '  Home life ' })).toBe(true);
    const projectId = app.ui.get().scope;
    expect(await live(executor, 'projects', 'name')).toEqual([{ id: 'P', v: 'Work' }, { id: projectId, v: 'Home life' }]);
    expect(await commitName(app, { kind: 'list', mode: 'create', text: 'Groceries' })).toBe(true);
    const listId = app.ui.get().navFocus;
    expect(app.router.current).toMatchObject({ view: 'workspace', list: listId, scope: projectId });
    expect(await executor.select('SELECT project_id FROM list_projects WHERE list_id = $1', [listId])).toEqual([{ project_id: projectId }]);
    // Blank renames change nothing; a failed one keeps the draft in the field.
    expect(await commitName(app, { kind: 'list', mode: 'rename', id: 'A', text: '   ' })).toBe(false);
    expect(await commitName(app, { kind: 'list', mode: 'rename', id: 'gone', text: 'Lost' })).toBe(false);
    expect(app.ui.get()).toMatchObject({ renaming: 'gone', nameDraft: 'Lost' });
    expect(await commitName(app, { kind: 'list', mode: 'rename', id: 'A', text: 'Chores' })).toBe(true);
    await prepareWorkspace(app);
    expect((await app.commands.run('list.colour', { id: 'A', slot: null })).ok).toBe(true);
    await runListAction(app, 'B', 'navMoveUp');
    expect(app.ui.get().navMoved).toEqual({ name: 'Home', pos: 1, total: 3 });
    expect((await live(executor, 'lists', 'title')).map((r) => r.v)).toEqual(['Home', 'Chores', 'Groceries']);
    expect(await executor.select("SELECT color FROM lists WHERE id = 'A'")).toEqual([{ color: null }]);
  });

  // A list delete is permanent, as its dialog says: it also ends the undo of what came before.
  it('deletes a list for good after the local checks', async () => {
    const { app, executor } = await store.open(seed);
    const { sharing, calls } = fakeSharing([], async () => true);
    expect(await commitName(app, { kind: 'list', mode: 'rename', id: 'B', text: 'House' })).toBe(true);
    const { list } = deleteFacts(app, 'deleteList', 'A', await readDeleteCounts(app));
    expect(list?.facts).toMatchObject({ name: 'Errands', deletedCount: 1, keptProjects: true });
    expect(await confirmListDelete(app, sharing, must(list))).toEqual({ ok: true });
    expect(calls).toEqual([]);
    expect(await live(executor, 'lists', 'title')).toEqual([{ id: 'B', v: 'House' }]);
    expect(await app.undo.run()).toEqual({ ok: false, reason: 'empty' });
    expect(await live(executor, 'lists', 'title')).toEqual([{ id: 'B', v: 'House' }]);
    expect(await executor.select('SELECT id FROM tasks WHERE deleted_at IS NULL')).toEqual([]);
  });

  // The share ends only once every local check passed, and just before the delete.
  it.each([
    ['a share that will not end', false, false, 'del.listFailed', ['A', 'B'], []],
    ['a delete refused after the share ended', true, true, 'del.listFailed', ['A', 'B'], ['Errands']],
    ['an ended share and a delete', true, false, null, ['B'], []],
  ] as const)('%s', async (_label, ends, changeMeanwhile, error, left, stopped) => {
    const { app, executor } = await store.open(seed);
    const toast = vi.spyOn(app.feedback, 'toast');
    await prepareWorkspace(app);
    const { sharing, calls } = fakeSharing(['A'], async () => {
      // Data arriving while the share ends makes the confirmation stale.
      if (changeMeanwhile) await app.commands.run('list.rename', { id: 'B', name: 'Elsewhere' });
      return ends;
    });
    const { list } = deleteFacts(app, 'deleteList', 'A', await readDeleteCounts(app));
    const outcome = await confirmListDelete(app, sharing, must(list));
    expect(outcome).toEqual(error === null ? { ok: true } : { ok: false, error });
    expect(calls).toEqual(['end:A']);
    expect((await live(executor, 'lists', 'title')).map((r) => r.id)).toEqual(left);
    const stoppedToasts = toast.mock.calls.filter(([t]) => t.key === 'share.toast.stopped').map(([t]) => t.params?.name);
    expect(stoppedToasts).toEqual(stopped);
  });

  it('runs no share end when a comment arrived since the dialog opened', async () => {
    const { app, repos, executor } = await store.open(seed);
    const { sharing, calls } = fakeSharing(['A'], async () => true);
    const { list } = deleteFacts(app, 'deleteList', 'A', await readDeleteCounts(app));
    await repos.comments.add({ taskId: 'r', body: 'late' });
    expect(await confirmListDelete(app, sharing, must(list))).toEqual({ ok: false, error: 'del.listFailed' });
    expect(calls).toEqual([]);
    expect((await live(executor, 'lists', 'title')).map((r) => r.id)).toEqual(['A', 'B']);
  });

  it('deletes a project with its own lists after ending their shares', async () => {
    const { app, executor } = await store.open(seed);
    const { sharing, calls } = fakeSharing(['A'], async () => true);
    const { project } = deleteFacts(app, 'deleteProject', 'P', null);
    expect(await confirmProjectDelete(app, sharing, must(project), 'all')).toEqual({ ok: true });
    expect(calls).toEqual(['end:A']);
    expect(await live(executor, 'projects', 'name')).toEqual([]);
    expect((await live(executor, 'lists', 'title')).map((r) => r.id)).toEqual(['B']);
  });
});
