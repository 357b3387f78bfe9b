// The open task's commands from a window down to SQLite: dependency links
// and their refusals, and the subtasks section's commands.
import { describe, expect, it } from 'vitest';
import { bareApp } from '../../app/testing/bare-app';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { dependencyIdOf } from '../../core/tag-names';
import { memoryWebStorage } from '../../store/testing/memory-web-storage';
import { createDeviceStorage } from '../../store/device-storage';
import { dependencyErrorKey, runDependencyLink } from './dependency-link';
import { DependencyRefusedError } from '../../commands/definitions';
import { subtaskActions, takeParentNotice } from './subtask-actions';
import { taskNavActions } from './task-nav';

// List L: a, b, c at the top; a has subtasks a1 and a2. c already waits for b.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'L', title: 'L', order: 0 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'L', title: 'Alpha', order: 0 } },
  { kind: 'task.insert', row: { id: 'a1', listId: 'L', parentId: 'a', title: 'Alpha one', order: 0 } },
  { kind: 'task.insert', row: { id: 'a2', listId: 'L', parentId: 'a', title: 'Alpha two', order: 1 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'L', title: 'Beta', order: 1 } },
  { kind: 'task.insert', row: { id: 'c', listId: 'L', title: 'Gamma', order: 2 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['L'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['L'] },
  { kind: 'task.setLists', taskId: 'c', listIds: ['L'] },
  { kind: 'dependency.link', row: { id: dependencyIdOf('b', 'c'), predecessorId: 'b', successorId: 'c' } },
];

describe('dependency links on the store', () => {
  const store = appsOnStore();
  const links = async (w: Awaited<ReturnType<typeof store.open>>) =>
    (await w.executor.select('SELECT predecessor_id AS p, successor_id AS s FROM task_dependencies WHERE deleted_at IS NULL ORDER BY p, s', []))
      .map((r) => `${String(r.p)}>${String(r.s)}`);

  // A link that exists already counts as made; a loop or a self link explains itself; anything else is generic.
  it.each([
    ['a new link', 'a', 'b', false, null, ['a>b', 'b>c']],
    ['a link that exists', 'b', 'c', false, null, ['b>c']],
    ['a loop', 'c', 'b', false, 'dep.cycle', ['b>c']],
    ['a self link', 'a', 'a', false, 'dep.cycle', ['b>c']],
    ['an unknown successor', 'a', 'zz', false, 'admin.err.generic', ['b>c']],
    ['an unknown predecessor', 'zz', 'a', false, 'admin.err.generic', ['b>c']],
    ['removing a link', 'b', 'c', true, null, []],
    ['removing a link that is not there', 'a', 'c', true, 'admin.err.generic', ['b>c']],
  ] as const)('%s', async (_label, predecessor, successor, unlink, answer, after) => {
    const w = await store.open(seed);
    expect(await runDependencyLink(w.app, predecessor, successor, unlink)).toBe(answer);
    expect(await links(w)).toEqual(after);
    // The section shows its own message: the runner adds no toast of its own.
    expect(w.app.feedback.store.getState().toasts.filter((t) => t.tone === 'error')).toEqual([]);
  });

  // A refusal from the command itself (the links changed under the check) maps the same way.
  it.each([
    ['duplicate', new DependencyRefusedError('duplicate'), null],
    ['cycle', new DependencyRefusedError('cycle'), 'dep.cycle'],
    ['self', new DependencyRefusedError('self'), 'dep.cycle'],
    ['a missing link', new DependencyRefusedError('dependency.notFound'), 'admin.err.generic'],
    ['a plain error', new Error('disk'), 'admin.err.generic'],
  ])('maps a %s refusal', (_label, error, key) => {
    expect(dependencyErrorKey(error)).toBe(key);
  });

  it('answers generic without a store', async () => {
    const app = bareApp();
    expect(await runDependencyLink(app, 'a', 'b')).toBe('admin.err.generic');
    app.disposeAll();
  });
});

describe('subtask commands on the store', () => {
  const store = appsOnStore();
  const kids = async (w: Awaited<ReturnType<typeof store.open>>, parent: string) =>
    (await w.executor.select('SELECT id, title, status FROM tasks WHERE parent_id = $1 AND deleted_at IS NULL ORDER BY "order"', [parent]))
      .map((r) => `${String(r.title)}:${String(r.status)}`);

  it('adds from quick-add text, completes, reorders, nests, drops, renames and deletes', async () => {
    const w = await store.open(seed);
    const sub = subtaskActions(w.app, 'L');
    expect((await sub.add('a', 'Alpha three', [])).ok).toBe(true);
    expect(await kids(w, 'a')).toEqual(['Alpha one:open', 'Alpha two:open', 'Alpha three:open']);
    expect((await sub.toggleDone('a1')).ok).toBe(true);
    expect((await sub.reorder('a1', 'down'))?.ok).toBe(true);
    expect(await kids(w, 'a')).toEqual(['Alpha two:open', 'Alpha one:done', 'Alpha three:open']);
    const [[three]] = [await w.executor.select("SELECT id FROM tasks WHERE title = 'Alpha three'", [])];
    const threeId = String(three?.id);
    expect((await sub.drop(threeId, 'a2', 'before'))?.ok).toBe(true);
    expect(await kids(w, 'a')).toEqual(['Alpha three:open', 'Alpha two:open', 'Alpha one:done']);
    expect((await sub.nest('a2', false))?.ok).toBe(true);
    expect(await kids(w, threeId)).toEqual(['Alpha two:open']);
    expect((await sub.nest('a2', true))?.ok).toBe(true);
    expect((await sub.rename('a2', 'Alpha 2')).ok).toBe(true);
    expect((await sub.delete('a1')).ok).toBe(true);
    expect(await kids(w, 'a')).toEqual(['Alpha three:open', 'Alpha 2:open']);
  });

  it('keeps quick-add tokens literal on request and sets the completion policy', async () => {
    const w = await store.open(seed);
    const sub = subtaskActions(w.app, 'L');
    await sub.add('b', 'Call tomorrow', ['tomorrow']);
    expect(await w.executor.select("SELECT title, due_date FROM tasks WHERE parent_id = 'b'", [])).toEqual([{ title: 'Call tomorrow', due_date: null }]);
    await sub.policy('b', false);
    expect(await w.executor.select("SELECT auto_complete FROM tasks WHERE id = 'b'", [])).toEqual([{ auto_complete: 0 }]);
  });
});

describe('open-task actions on the store', () => {
  const store = appsOnStore();
  const tt = (key: string, params?: Readonly<Record<string, unknown>>) => (key === 'task.copySuffix' ? `${String(params?.title)} (copy)` : key);
  const until = async (probe: () => boolean) => {
    for (let i = 0; i < 100 && !probe(); i += 1) await new Promise((r) => setTimeout(r, 50));
    return probe();
  };

  it('deletes the open task with the panel closed, and undo reopens the panel on it', async () => {
    const w = await store.open(seed);
    const nav = taskNavActions(w.app, tt);
    w.app.router.openTask('b');
    await nav.run('deleteTask', 'b');
    expect(w.app.ui.get().panel).toBeNull();
    expect(await w.executor.select("SELECT deleted_at IS NOT NULL AS gone FROM tasks WHERE id = 'b'", [])).toEqual([{ gone: 1 }]);
    await w.app.undo.run();
    expect(await until(() => JSON.stringify(w.app.ui.get().panel) === '{"taskId":"b"}')).toBe(true);
  });

  it('stops watching once another change takes the undo slot', async () => {
    const w = await store.open(seed);
    const nav = taskNavActions(w.app, tt);
    w.app.router.openTask('b');
    await nav.run('deleteTask', 'b');
    await subtaskActions(w.app, 'L').toggleDone('a1');
    await w.app.undo.run();
    await new Promise((r) => setTimeout(r, 300));
    // The undo took back the completion; the task stays deleted and the panel closed.
    expect(await w.executor.select("SELECT id, status, deleted_at IS NOT NULL AS gone FROM tasks WHERE id IN ('a1', 'b') ORDER BY id", []))
      .toEqual([{ id: 'a1', status: 'open', gone: 0 }, { id: 'b', status: 'open', gone: 1 }]);
    expect(w.app.ui.get().panel).toBeNull();
  });

  it('duplicates with the copy title and a toast that opens the copy', async () => {
    const w = await store.open(seed);
    await taskNavActions(w.app, tt).run('duplicate', 'b');
    expect(await w.executor.select("SELECT title FROM tasks WHERE title LIKE 'Beta%' ORDER BY title", [])).toEqual([{ title: 'Beta' }, { title: 'Beta (copy)' }]);
    const toast = w.app.feedback.store.getState().toasts.find((t) => t.key === 'toast.duplicated');
    expect(toast?.params).toEqual({ title: 'Beta (copy)' });
    toast?.action?.run();
    const [copy] = await w.executor.select("SELECT id FROM tasks WHERE title = 'Beta (copy)'", []);
    expect(w.app.ui.get().panel).toEqual({ taskId: copy?.id });
  });
});

describe('the parent notice', () => {
  it('shows once per task and data source', () => {
    const storage = createDeviceStorage(memoryWebStorage, () => {});
    expect(takeParentNotice(storage, 'local', 't1')).toBe(true);
    expect(takeParentNotice(storage, 'local', 't1')).toBe(false);
    expect(takeParentNotice(storage, 'local', 't2')).toBe(true);
    expect(takeParentNotice(storage, 'online', 't1')).toBe(true);
  });
});
