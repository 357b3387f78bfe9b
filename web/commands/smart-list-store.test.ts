import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { emptySmartListRules } from '../core/records/smart-list-rules';
import { hostSqlExecutor } from '../store/executor';
import type { Repositories } from '../store/repos/repositories';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { createCommandRuntime } from './runtime';
import { runSmartListCommand, smartListStore, type SmartListApp } from './smart-list-store';
import { memoryJournal, sequentialIds } from './testing/fixtures';
import { reposOver } from './testing/store-repos';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const rules = { ...emptySmartListRules, words: 'plan' };

/** A window over a fresh store holding smart lists with these names, in this order. */
async function windowWith(names: string[]) {
  const db = await migratedStore(harness);
  const repos = reposOver(db);
  for (const [i, name] of names.entries()) await repos.smartLists.create({ id: `sl_${name}`, name, rules, sortOrder: i });
  let tick = 0;
  const runtime = createCommandRuntime({
    repos, journal: memoryJournal().port, sourceId: 'w', bus: { emit: () => undefined },
    clock: () => new Date(Date.UTC(2026, 2, 2, 9, 0, (tick += 1))), ids: sequentialIds(), log: () => undefined,
  });
  const state = { repos: repos as Pick<Repositories, 'smartLists' | 'tags'> | null };
  const app: SmartListApp = {
    get repos() {
      return state.repos;
    },
    commands: runtime.commands,
    feedback: runtime.feedback,
    settings: { i18n: { get: () => ({ tt: (_key, params) => `${String(params?.name)} (copy)` }) } },
  };
  const names_ = () => smartListStore(app).get().lists.map((l) => l.name);
  const toasts = () => runtime.feedback.store.getState().toasts.map((t) => t.key);
  return { db, repos, runtime, app, state, names: names_, toasts };
}

const NEW_ID = 'sl_00000000-0000-4000-8000-000000000001';

describe('smart-list commands over the store', () => {
  // Each answer is what the sidebar gets back: an id, '' or null on refusal.
  it.each([
    ['saves a new list after the last', 'smart.save', { name: '  Soon ', rules }, NEW_ID, ['A', 'B', 'Soon']],
    ['updates a saved list in place', 'smart.save', { id: 'sl_A', name: 'Renamed', rules }, 'sl_A', ['Renamed', 'B']],
    ['refuses a blank name', 'smart.save', { name: '   ', rules }, null, ['A', 'B']],
    ['refuses rules it could not read back', 'smart.save', { name: 'Odd', rules: { v: 'x' } }, null, ['A', 'B']],
    ['refuses to update a list that is gone', 'smart.save', { id: 'sl_gone', name: 'x', rules }, null, ['A', 'B']],
    ['renames a list', 'smart.rename', { id: 'sl_B', name: 'Bee' }, '', ['A', 'Bee']],
    ['moves a list up', 'smart.reorder', { id: 'sl_B', direction: 'up' }, '', ['B', 'A']],
    ['moves a list after a target', 'smart.reorder', { id: 'sl_A', targetId: 'sl_B', zone: 'after' }, '', ['B', 'A']],
    ['deletes a list', 'smart.delete', { id: 'sl_A' }, '', ['B']],
  ])('%s', async (_label, command, input, answer, names) => {
    const w = await windowWith(['A', 'B']);
    await expect(runSmartListCommand(w.app, command, input)).resolves.toBe(answer);
    const fresh = (await w.repos.smartLists.list()).map((l) => l.name);
    expect([w.names(), fresh, w.toasts().includes('admin.err.generic')]).toEqual([names, names, answer === null]);
  });

  it('puts a duplicate of the second of three right after it, with the same rules', async () => {
    const w = await windowWith(['A', 'B', 'C']);
    await expect(runSmartListCommand(w.app, 'smart.duplicate', { id: 'sl_B' })).resolves.toBe(NEW_ID);
    const copy = smartListStore(w.app).get().lists[2];
    expect([w.names(), copy?.rules]).toEqual([['A', 'B', 'B (copy)', 'C'], rules]);
  });

  it('brings a deleted list back on undo', async () => {
    const w = await windowWith(['A', 'B']);
    await runSmartListCommand(w.app, 'smart.delete', { id: 'sl_A' });
    expect(w.toasts()).toEqual(['toast.smartDeleted']);
    await expect(w.runtime.commands.undo()).resolves.toEqual({ ok: true, applied: 1 });
    await smartListStore(w.app).load();
    expect(w.names()).toEqual(['A', 'B']);
  });

  it('keeps the lists it read when a reload fails, and runs no command then', async () => {
    const w = await windowWith(['A']);
    await smartListStore(w.app).load();
    const broken = hostSqlExecutor('store-missing.db', {
      invoke: (command, args) => (command.endsWith('|select') ? Promise.reject({ code: 'io_error', message: 'disk I/O error' }) : harness.invoke(command, args)),
    });
    w.state.repos = reposOver(broken);
    await expect(runSmartListCommand(w.app, 'smart.rename', { id: 'sl_A', name: 'Z' })).resolves.toBeNull();
    expect([smartListStore(w.app).get(), w.toasts()]).toMatchObject([{ failed: true, loaded: true, lists: [{ name: 'A' }] }, ['admin.err.generic']]);
    expect((await w.repos.smartLists.list()).map((l) => l.name)).toEqual(['A']);
  });
});
