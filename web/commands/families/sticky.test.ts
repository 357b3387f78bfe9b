// The sticky windows' commands on the real store: what each writes, which
// message a failure shows, and that callers' access claims only narrow.
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { CommandDef } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { makeList, makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { ensureStickyCommands, stickyCommandsFor, stickyCommandIds as ids } from './sticky';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0, color: 'teal' } },
  { kind: 'task.insert', row: { id: 'a', listId: 'home', title: 'Alpha', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'home', title: 'Beta', order: 1 } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['home'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['home'] },
  { kind: 'task.reorderInList', listId: 'home', ids: ['a', 'b'] },
];

describe('sticky commands on the store', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function opened() {
    const w = await store.open(seed);
    ensureStickyCommands(w.app);
    const rows = (sql: string) => w.executor.select(sql, []);
    const toastKeys = () => w.app.feedback.store.getState().toasts.map((t) => t.key);
    return { ...w, rows, toastKeys };
  }

  it('adds a parsed task at the end of the list and names the raw text when it fails', async () => {
    const w = await opened();
    const added = await w.app.commands.run(ids.add, { listId: 'home', text: 'Call the plumber !high', literal: [] });
    expect(added.ok).toBe(true);
    const id = added.ok ? (added.result.consequences as { taskId: string }).taskId : '';
    expect(await w.rows(`SELECT title, importance FROM tasks WHERE id = '${id}'`)).toEqual([{ title: 'Call the plumber', importance: 'high' }]);
    expect(w.toastKeys()).toEqual([]);

    const lastToast = () => w.app.feedback.store.getState().toasts.map((t) => [t.key, t.params?.title]).at(-1);
    expect((await w.app.commands.run(ids.add, { listId: 'home', text: '   ', literal: [] })).ok).toBe(false);
    expect(lastToast()).toEqual(['task.titleRequired', '   ']);
    expect((await w.app.commands.run(ids.add, { listId: 7, text: 'x', literal: [] })).ok).toBe(false);
    expect(lastToast()).toEqual(['win.addFailed', '']);
  });

  it('completes with an undo toast, and moves without one while the undo still works', async () => {
    const w = await opened();
    expect((await w.app.commands.run(ids.setStatus, { taskId: 'a', status: 'done' })).ok).toBe(true);
    expect(await w.rows(`SELECT status FROM tasks WHERE id = 'a'`)).toEqual([{ status: 'done' }]);
    expect(w.toastKeys()).toEqual(['toast.done']);
    expect((await w.app.commands.run(ids.setStatus, { taskId: 'a', status: 'in_progress' })).ok).toBe(false);

    w.app.feedback.store.setState({ toasts: [] });
    expect((await w.app.commands.run(ids.reorder, { taskId: 'b', listId: 'home', direction: 'up' })).ok).toBe(true);
    const order = () => w.rows(`SELECT task_id AS id FROM task_lists WHERE list_id = 'home' ORDER BY "order"`);
    expect(await order()).toEqual([{ id: 'b' }, { id: 'a' }]);
    expect(w.toastKeys()).toEqual([]);
    await w.app.commands.undo();
    expect(await order()).toEqual([{ id: 'a' }, { id: 'b' }]);
  });

  it.each([
    ['indenting the first task', ids.indent, { taskId: 'a', listId: 'home' }, 'move.noTaskAbove'],
    ['outdenting a top-level task', ids.outdent, { taskId: 'b', listId: 'home' }, 'move.topLevel'],
    ['a drop "on" a row', ids.drop, { taskId: 'a', listId: 'home', targetId: 'b', zone: 'on' }, 'invalid'],
  ])('refuses %s and writes nothing', async (_name, id, args, cause) => {
    const w = await opened();
    const outcome = await w.app.commands.run(id, args);
    expect(outcome.ok).toBe(false);
    const error = outcome.ok ? null : (outcome.error as { code?: string; message: string });
    expect(error?.code ?? (error?.message.endsWith(': invalid input') ? 'invalid' : error?.message)).toBe(cause);
    expect(await w.rows(`SELECT id FROM tasks WHERE parent_id IS NOT NULL`)).toEqual([]);
  });

  it('drops to the top level, and sets, keeps and clears the list colour', async () => {
    const w = await opened();
    await w.app.commands.run(ids.drop, { taskId: 'b', listId: 'home', targetId: 'a', zone: 'into' });
    expect(await w.rows(`SELECT parent_id AS p FROM tasks WHERE id = 'b'`)).toEqual([{ p: 'a' }]);
    await w.app.commands.run(ids.drop, { taskId: 'b', listId: 'home', targetId: null, zone: 'root' });
    expect(await w.rows(`SELECT parent_id AS p FROM tasks WHERE id = 'b'`)).toEqual([{ p: null }]);

    const colour = () => w.rows(`SELECT color FROM lists WHERE id = 'home'`);
    const same = await w.app.commands.run(ids.colour, { listId: 'home', slot: 'teal', access: 'owner' });
    expect(same.ok && same.result.writes).toEqual([]);
    expect((await w.app.commands.run(ids.colour, { listId: 'home', slot: 'pink', access: 'editor' })).ok).toBe(true);
    expect(await colour()).toEqual([{ color: 'pink' }]);
    expect((await w.app.commands.run(ids.colour, { listId: 'home', slot: null, access: 'owner' })).ok).toBe(true);
    expect(await colour()).toEqual([{ color: null }]);
    expect((await w.app.commands.run(ids.colour, { listId: 'home', slot: 'red', access: 'viewer' })).ok).toBe(false);
    expect(w.toastKeys().at(-1)).toBe('save.readOnlyNow');
    const gone = await w.app.commands.run(ids.colour, { listId: 'gone', slot: 'red', access: 'owner' });
    expect(gone.ok ? null : (gone.error as { code: string }).code).toBe('list.notFound');
    expect(await colour()).toEqual([{ color: null }]);
  });
});

describe('sticky commands trust the read model over the caller', () => {
  const snapshot: DataSnapshot = makeSnapshot({
    lists: [makeList({ id: 'shared', color: null })],
    tasks: [makeTask({ id: 't', listId: 'shared' })],
  });
  const viewer = stickyCommandsFor({ listRole: () => 'viewer', taskRole: () => 'viewer' });
  const run = (id: string, args: unknown) => () => (viewer[id] as CommandDef<DataSnapshot, unknown>).run(snapshot, args, '2026-03-10T15:00:00.000Z', sequentialIds());

  it.each([
    [ids.add, { listId: 'shared', text: 'x', literal: [] }],
    [ids.setStatus, { taskId: 't', status: 'done' }],
    [ids.reorder, { taskId: 't', listId: 'shared', direction: 'down' }],
    [ids.drop, { taskId: 't', listId: 'shared', targetId: null, zone: 'root' }],
    [ids.colour, { listId: 'shared', slot: 'red', access: 'owner' }],
  ])('%s on a list the user only views is refused as read-only', (id, args) => {
    expect(run(id, args)).toThrow(expect.objectContaining({ errorKey: 'save.readOnlyNow' }));
  });
});
