// The commands a list body and the views send, from a window down to SQLite and back with undo.
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import { rowActions } from '../list/row-actions';
import { moveTask, toggleTaskDone } from './view-actions';

// List A holds a (with subtask a1), b and c in that order; list B holds nothing.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'task.insert', row: { id: 'a', listId: 'A', title: 'Alpha', order: 0, startDate: '2026-03-12', dueDate: '2026-03-14' } },
  { kind: 'task.insert', row: { id: 'a1', listId: 'A', parentId: 'a', title: 'Alpha one', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'A', title: 'Beta', order: 1 } },
  { kind: 'task.insert', row: { id: 'c', listId: 'A', title: 'Gamma', order: 2 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'c', listIds: ['A'] },
];
const week = { first: 1 };

describe('task commands on a window over the store', () => {
  const store = appsOnStore();
  const sql = async (w: Awaited<ReturnType<typeof store.open>>, query: string, params: unknown[] = []) =>
    w.executor.select(query, params as never);
  const order = async (w: Awaited<ReturnType<typeof store.open>>) =>
    (await sql(w, 'SELECT task_id FROM task_lists WHERE list_id = \'A\' ORDER BY "order"')).map((r) => r.task_id);

  it('a timeline move writes both dates and two events; undo restores them and retracts the events', async () => {
    const w = await store.open(seed);
    const out = await moveTask(w.app, { kind: 'timelineMove', taskId: 'a', days: 2 }, week, { key: 'tl.rescheduled', params: { title: 'Alpha' } });
    expect(out?.ok).toBe(true);
    expect(await sql(w, "SELECT start_date, due_date FROM tasks WHERE id = 'a'")).toEqual([{ start_date: '2026-03-14', due_date: '2026-03-16' }]);
    const events = async () => (await sql(w, "SELECT COUNT(*) AS n FROM events WHERE task_id = 'a' AND kind = 'edited'"))[0]?.n;
    expect(await events()).toBe(2);
    expect(w.app.feedback.store.getState().toasts.find((t) => t.group === 'undo')).toMatchObject({ key: 'tl.rescheduled', icon: 'field.start' });
    await w.app.undo.run();
    expect(await sql(w, "SELECT start_date, due_date FROM tasks WHERE id = 'a'")).toEqual([{ start_date: '2026-03-12', due_date: '2026-03-14' }]);
    expect(await events()).toBe(0);
  });

  it('a move the planner refuses writes nothing', async () => {
    const w = await store.open(seed);
    expect(await moveTask(w.app, { kind: 'timelineMove', taskId: 'b', days: 2 }, week, { key: 'tl.rescheduled' })).toBeNull();
    expect(await moveTask(w.app, { kind: 'timelineMove', taskId: 'gone', days: 2 }, week, { key: 'tl.rescheduled' })).toBeNull();
    expect(await sql(w, "SELECT COUNT(*) AS n FROM events WHERE kind = 'edited'")).toEqual([{ n: 0 }]);
  });

  it('completes from a row and reopens', async () => {
    const w = await store.open(seed);
    await toggleTaskDone(w.app, 'b');
    expect(await sql(w, "SELECT status FROM tasks WHERE id = 'b'")).toEqual([{ status: 'done' }]);
    await toggleTaskDone(w.app, 'b');
    expect(await sql(w, "SELECT status FROM tasks WHERE id = 'b'")).toEqual([{ status: 'open' }]);
  });

  it('reorders, nests, drops and renames rows of a list', async () => {
    const w = await store.open(seed);
    const actions = rowActions(w.app, { listId: 'A', manual: true, canWrite: () => true, copyTitle: (t) => `${t} (copy)` });
    expect((await actions.reorder('c', 'up'))?.ok).toBe(true);
    expect(await order(w)).toEqual(['a', 'c', 'b']);
    expect((await actions.nest('c', false))?.ok).toBe(true);
    expect(await sql(w, "SELECT parent_id FROM tasks WHERE id = 'c'")).toEqual([{ parent_id: 'a' }]);
    expect((await actions.drop({ source: 'c', target: null, position: 'topLevel' }))?.ok).toBe(true);
    expect(await sql(w, "SELECT parent_id FROM tasks WHERE id = 'c'")).toEqual([{ parent_id: null }]);
    expect((await actions.drop({ source: 'b', target: 'a', position: 'before' }))?.ok).toBe(true);
    expect((await order(w))[0]).toBe('b');
    expect((await actions.rename('b', 'Beta two')).ok).toBe(true);
    expect(await sql(w, "SELECT title FROM tasks WHERE id = 'b'")).toEqual([{ title: 'Beta two' }]);
  });

  it('leaves rows alone in a sorted list and for a task it may not write', async () => {
    const w = await store.open(seed);
    const sorted = rowActions(w.app, { listId: 'A', manual: false, canWrite: () => true, copyTitle: (t) => t });
    const viewer = rowActions(w.app, { listId: 'A', manual: true, canWrite: () => false, copyTitle: (t) => t });
    expect(await sorted.reorder('c', 'up')).toBeNull();
    expect(await viewer.nest('c', false)).toBeNull();
    expect(await sorted.drop({ source: 'c', target: 'a', position: 'before' })).toBeNull();
    expect(await order(w)).toEqual(['a', 'b', 'c']);
  });

  it('duplicates with the copy title and offers to open the copy', async () => {
    const w = await store.open(seed);
    const actions = rowActions(w.app, { listId: 'A', manual: true, canWrite: () => true, copyTitle: (t) => `${t} (copy)` });
    expect((await actions.duplicate('b')).ok).toBe(true);
    expect(await sql(w, "SELECT COUNT(*) AS n FROM tasks WHERE title = 'Beta (copy)'")).toEqual([{ n: 1 }]);
    expect(w.app.feedback.store.getState().toasts.find((t) => t.key === 'toast.duplicated')).toMatchObject({ params: { title: 'Beta (copy)' }, action: { labelKey: 'common.open' } });
  });
});
