// The editor's save writer and its last checkpoint against the real store:
// each field's write lands in SQLite and leaves no journal entry; a refused
// write reports false; only unsaved values are written ahead.
import { describe, expect, it } from 'vitest';
import { appsOnStore } from '../app/testing/app-on-store';
import type { WriteOp } from '../commands/store-shapes';
import { ensureTaskCommands } from '../views/tasks/view-actions';
import { createAutosave } from './autosave';
import { registerFlushes } from './flush-hooks';
import { createSaveWriter } from './save-writer';

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'home', title: 'Home', isDefault: true, order: 0 } },
  { kind: 'task.insert', row: { id: 't', listId: 'home', title: 'Water plants', order: 0 } },
  { kind: 'task.setLists', taskId: 't', listIds: ['home'] },
];

const clock = { setTimeout: (run: () => void, ms: number) => setTimeout(run, ms), clearTimeout: (h: unknown) => clearTimeout(h as ReturnType<typeof setTimeout>) };

describe('the save writer on the store', { timeout: 30_000 }, () => {
  const store = appsOnStore();

  async function opened() {
    const w = await store.open(seed);
    ensureTaskCommands(w.app);
    const column = async (name: string) => (await w.executor.select(`SELECT ${name} AS v FROM tasks WHERE id = 't'`, []))[0]?.v;
    return { ...w, column };
  }

  // The title goes through its own command; every other field through the patch with its journal.
  it.each([
    ['title', 'Water the ferns', 'title', 'Water the ferns'],
    ['notes', 'Twice a week', 'description', 'Twice a week'],
    ['effort', 3, 'weight', 3],
    ['importance', 'high', 'importance', 'high'],
    ['estimateSeconds', 1800, 'time_estimate_seconds', 1800],
  ])('writes %s', async (field, value, column, stored) => {
    const w = await opened();
    const write = createSaveWriter(w.app, 't', () => true);
    expect(await write(field, value)).toBe(true);
    expect(await w.column(column)).toBe(stored);
    expect(await w.app.commands.journal.count()).toBe(0);
  });

  it('answers false for a refused write and dismisses its toast while the editor shows the task', async () => {
    const w = await opened();
    const write = createSaveWriter(w.app, 't', () => true);
    expect(await write('effort', -1)).toBe(false);
    expect(w.app.feedback.store.getState().toasts).toEqual([]);
    expect(await w.column('weight')).not.toBe(-1);
  });

  // The window may not have heard of the new role yet: then the store refuses, and the window reads its shares again.
  it.each([
    ['the window knows of it', true],
    ['only the store knows of it', false],
  ])('writes nothing for a task whose list became view-only (%s), and says so instead of a toast', async (_label, heard) => {
    const w = await opened();
    await w.executor.execute(
      "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('s1', 'list', 'home', 'Home', 'viewer', 'active', NULL, '2026-01-01T00:00:00Z')",
      [],
    );
    if (heard) await w.app.readModel.deviceChanged();
    let told = 0;
    const write = createSaveWriter(w.app, 't', () => true, () => { told += 1; });
    expect([await write('title', 'Water the ferns'), await write('notes', 'Twice a week')]).toEqual([false, false]);
    expect(told).toBe(2);
    expect([await w.column('title'), await w.column('description')]).toEqual(['Water plants', null]);
    expect(await w.app.commands.journal.count()).toBe(0);
    expect(w.app.feedback.store.getState().toasts).toEqual([]);
    await w.app.readModel.settled();
    expect(w.app.readModel.get().access.rows.get('t')?.access).toBe('viewer');
  });

  it('journals at the last checkpoint only what failed, never a write that committed', async () => {
    const w = await opened();
    const write = createSaveWriter(w.app, 't', () => false);
    const model = createAutosave({ clock, write, offline: () => false });
    const flushes = registerFlushes(w.app, 't', { flush: model.flush, retry: model.retry, unsaved: model.unsaved });
    model.type('title', 'Water the cactus');
    void model.flush();
    void model.choose('effort', -2);
    flushes.release();
    await flushes.last(() => model.close());
    model.dispose();
    expect(await w.column('title')).toBe('Water the cactus');
    const entries = await w.app.commands.journal.entries();
    expect(entries.map((e) => [e.field, e.value])).toEqual([['effort', -2]]);
  });
});
