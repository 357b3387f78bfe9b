// Bulk actions from a window's selection down to the store, and back with undo.
import { describe, expect, it, vi } from 'vitest';
import { appsOnStore } from '../../app/testing/app-on-store';
import type { WriteOp } from '../../commands/store-shapes';
import type { Task } from '../../core/records/records';
import { runBulkCommand, type BulkAction } from './bulk-command';
import { bulkCommandApp } from './bulk-command-app';

// List A holds a, b and the done task d; B is empty; tag x exists.
const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', order: 0 } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'tag.insert', row: { id: 'x', name: 'x', color: null } },
  { kind: 'task.insert', row: { id: 'a', listId: 'A', title: 'Call', order: 0 } },
  { kind: 'task.insert', row: { id: 'b', listId: 'A', title: 'Write', order: 1 } },
  { kind: 'task.insert', row: { id: 'd', listId: 'A', title: 'Done', order: 2, status: 'done', completedAt: '2026-03-01T10:00:00.000Z' } },
  { kind: 'task.setLists', taskId: 'a', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'b', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'd', listIds: ['A'] },
];

describe('bulk actions on a window over the store', () => {
  const store = appsOnStore();

  async function selected(ids: string[]) {
    const w = await store.open(seed);
    w.app.ui.patch({ selection: new Set(ids), selectMode: true });
    const reloadTimer = vi.fn();
    const bulk = bulkCommandApp(w.app, { reloadTimer });
    const fact = (pick: (t: Task) => unknown) =>
      Object.fromEntries(w.app.data.snapshot().tasks.map((t) => [t.id, pick(t)]));
    const undoToast = () => w.app.feedback.store.getState().toasts.find((t) => t.group === 'undo');
    return { ...w, bulk, reloadTimer, fact, undoToast };
  }

  // Each action reaches the store, clears the selection and can be undone where it offers an undo.
  it.each<[BulkAction, Record<string, unknown>, (t: Task) => unknown, Record<string, unknown>, string | null, string | null]>([
    ['done', {}, (t) => t.status, { a: 'done', b: 'done', d: 'done' }, 'toast.bulkDone', 'fb.success'],
    ['tags', { tagIds: ['x'] }, (t) => t.tags.map((g) => g.id).join(), { a: 'x', b: 'x', d: '' }, 'toast.bulkTagged', 'obj.tag'],
    ['delete', {}, (t) => t.deletedAt !== null, { a: true, b: true, d: false }, 'toast.bulkDeleted', 'act.delete'],
    ['move', { toListId: 'B' }, (t) => t.listId, { a: 'B', b: 'B', d: 'A' }, 'toast.movedN', null],
  ])('%s runs over the selection and undoes', async (action, args, pick, expected, label, icon) => {
    const w = await selected(['a', 'b']);
    const before = w.fact(pick);
    expect(await runBulkCommand(w.bulk, action, args)).toBe(true);
    expect(w.fact(pick)).toEqual(expected);
    expect(w.app.ui.get()).toMatchObject({ selection: new Set(), selectMode: false, overlay: null });
    expect(w.undoToast()).toMatchObject({ key: label, ...(icon ? { icon } : {}) });
    expect(w.reloadTimer).toHaveBeenCalledTimes(action === 'delete' ? 1 : 0);
    await w.app.undo.run();
    expect(w.fact(pick)).toEqual(before);
  });

  it('reopening open tasks changes nothing and shows no undo', async () => {
    const w = await selected(['a', 'b']);
    expect(await runBulkCommand(w.bulk, 'reopen')).toBe(true);
    expect(w.fact((t) => t.status)).toEqual({ a: 'todo', b: 'todo', d: 'done' });
    expect(w.undoToast()).toBeUndefined();
  });

  it('stops the timer running on a deleted task and names it in the undo', async () => {
    const w = await selected(['a', 'b']);
    await w.repos.timer.set({
      taskId: 'a', state: 'running', sessionStartedAt: '2026-03-10T14:00:00.000Z', segmentStartedAt: '2026-03-10T14:00:00.000Z',
      bankedS: 600, pausedAt: null, pauseReason: null, idlePendingS: 0, focusStartedAt: null, focusLengthMin: null, focusState: null, lastAliveAt: null,
    });
    expect(await runBulkCommand(w.bulk, 'delete')).toBe(true);
    expect(await w.repos.timer.get()).toBeNull();
    expect(w.undoToast()).toMatchObject({ key: 'toast.taskDeletedTimerStopped', params: { title: 'Call' } });
  });

  it('a tag run without tags is refused with its own message and changes nothing', async () => {
    const w = await selected(['a']);
    await w.bulk.prepareBulk('tags');
    const outcome = await w.app.commands.run('bulk.tags', { taskIds: ['a'], tagIds: [] });
    expect(outcome.ok).toBe(false);
    expect(w.app.feedback.store.getState().toasts.map((t) => t.key)).toEqual(['bulk.tagsNone']);
    expect(w.fact((t) => t.tags.length)).toEqual({ a: 0, b: 0, d: 0 });
  });
});
