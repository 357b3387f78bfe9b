import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { emptyTemplateNode } from '../core/records/template-payload';
import { hostSqlExecutor } from '../store/executor';
import type { Repositories } from '../store/repos/repositories';
import { createUiStore } from '../store/ui-store';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { createReadModel } from './read-model/read-model';
import { createCommandRuntime } from './runtime';
import type { WriteOp } from './store-shapes';
import {
  applyTemplateHere, ensureTemplateCommands, saveTemplateOnce, templatesStore, templateTargetList, watchTemplates,
  type TemplateHereApp, type TemplateWatchApp,
} from './template-store';
import { memoryJournal, sequentialIds } from './testing/fixtures';
import { reposOver } from './testing/store-repos';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'A', title: 'A', isDefault: true } },
  { kind: 'list.insert', row: { id: 'B', title: 'B', order: 1 } },
  { kind: 'task.insert', row: { id: 'src', listId: 'A', title: 'Review' } },
  { kind: 'task.insert', row: { id: 'b1', listId: 'B', title: 'b1', status: 'done' } },
  { kind: 'task.setLists', taskId: 'src', listIds: ['A'] },
  { kind: 'task.setLists', taskId: 'b1', listIds: ['B'] },
  { kind: 'template.insert', row: { id: 'tpl_trip', name: 'Trip', sortOrder: 0, payload: { v: 1, root: { ...emptyTemplateNode('Pack'), children: [emptyTemplateNode('Tickets')] } } } },
];

/** A fake bus: what one window emits reaches the others, never itself. */
function fakeBus() {
  const handlers = new Set<(payload: { entities: readonly string[] }) => void>();
  return {
    on: (_event: 'data:changed', handler: (payload: { entities: readonly string[] }) => void) => (handlers.add(handler), () => void handlers.delete(handler)),
    emit: () => undefined,
    fromAnotherWindow: (entities: string[]) => handlers.forEach((h) => h({ entities })),
  };
}

/** A window over a fresh store, with the read model, a list view and manual timers. */
async function windowOver(route: { view: string; list?: string } = { view: 'workspace', list: 'B' }) {
  const db = await migratedStore(harness);
  const repos = reposOver(db);
  await repos.apply(seed, { now: '2026-03-01T10:00:00.000Z', origin: 'command' });
  let tick = 0;
  const runtime = createCommandRuntime({
    repos, journal: memoryJournal().port, sourceId: 'w', bus: { emit: () => undefined },
    clock: () => new Date(Date.UTC(2026, 2, 2, 14, 0, (tick += 1))), ids: sequentialIds(), log: () => undefined,
  });
  const bus = fakeBus();
  const readModel = createReadModel({
    repos, bus, session: { get: () => ({ hasPin: false, unlocked: false }), subscribe: () => () => {} },
    readBase: { store: runtime.data.readBase, load: runtime.data.load, reload: runtime.data.reload, refresh: runtime.data.refresh },
    scheduleFrame: (run) => run(),
  });
  const pending: { run: () => void; ms: number }[] = [];
  const ui = createUiStore<{ overlay: { type: string } | null; justAdded?: string | null; collapsed: Readonly<Record<string, boolean>> }>({
    overlay: { type: 'menu' }, collapsed: { keep: true },
  });
  const logs: string[] = [];
  const state = { repos: repos as Pick<Repositories, 'templates' | 'tags'> | null };
  const app: TemplateHereApp & TemplateWatchApp = {
    get repos() {
      return state.repos;
    },
    commands: runtime.commands,
    log: (message) => void logs.push(message),
    platform: { bus },
    data: runtime.data,
    router: { current: route },
    readModel,
    ui,
    timers: { setTimeout: (run, ms) => pending.push({ run, ms }), clearTimeout: () => undefined },
  };
  const names = () => templatesStore(app).get().templates.map((t) => t.name);
  return { repos, runtime, app, readModel, ui, pending, logs, state, bus, names };
}

describe('applying a template here', () => {
  // The target: the list on screen when it is shown, else the default shown list, else the first shown.
  const lists = (...rows: [string, boolean, boolean][]) => rows.map(([id, isDefault, hidden]) => ({ list: { id, isDefault }, hidden }));
  it.each([
    ['the list on screen', { view: 'workspace', list: 'B' }, lists(['A', true, false], ['B', false, false]), 'B'],
    ['the default list when the one on screen is hidden', { view: 'workspace', list: 'B' }, lists(['C', false, false], ['A', true, false], ['B', false, true]), 'A'],
    ['the default list outside a list view', { view: 'upcoming' }, lists(['C', false, false], ['A', true, false]), 'A'],
    ['the first shown list without a shown default', { view: 'workspace', list: 'all' }, lists(['A', true, true], ['C', false, false]), 'C'],
    ['nothing when no list is shown', { view: 'workspace', list: 'A' }, lists(['A', true, true]), null],
  ])('goes to %s', (_label, route, rows, expected) => {
    expect(templateTargetList(route, rows)).toBe(expected);
  });

  it('adds the tree after the open roots, marks its root as just added and clears the mark later', async () => {
    const w = await windowOver();
    const outcome = await applyTemplateHere(w.app, 'tpl_trip');
    expect(outcome?.ok).toBe(true);
    const rootId = outcome?.ok ? String(outcome.result.consequences?.rootId) : '';
    const shown = w.readModel.get().tasks.map((r) => r.task.title).sort();
    expect([shown, w.ui.get(), w.pending.map((p) => p.ms)]).toEqual([
      ['Review', 'Tickets', 'Trip', 'b1'], { overlay: null, justAdded: rootId, collapsed: { keep: true } }, [1200],
    ]);
    expect(w.runtime.feedback.store.getState().toasts.map((t) => [t.key, t.params, t.icon])).toEqual([['toast.added', { title: 'Trip', list: 'B' }, 'obj.template']]);
    w.pending[0]?.run();
    expect(w.ui.get().justAdded).toBeNull();
    // Undo takes the whole tree away again.
    await w.runtime.commands.undo();
    await w.readModel.load();
    expect(w.readModel.get().tasks.map((r) => r.task.title).sort()).toEqual(['Review', 'b1']);
  });

  it('keeps a newer mark when the timer of an older one fires', async () => {
    const w = await windowOver();
    await applyTemplateHere(w.app, 'tpl_trip');
    w.ui.patch({ justAdded: 'task_other' });
    w.pending[0]?.run();
    expect(w.ui.get().justAdded).toBe('task_other');
  });

  it('does nothing where no list is shown', async () => {
    const w = await windowOver();
    await w.repos.apply([{ kind: 'list.tombstone', id: 'A' }, { kind: 'list.tombstone', id: 'B' }], { now: '2026-03-01T11:00:00.000Z', origin: 'command' });
    expect(await applyTemplateHere(w.app, 'tpl_trip')).toBeNull();
    expect([w.ui.get(), w.runtime.feedback.store.getState().toasts]).toEqual([{ overlay: { type: 'menu' }, collapsed: { keep: true } }, []]);
  });
});

describe('the templates store', () => {
  it('runs two quick saves of one task as one save', async () => {
    const w = await windowOver();
    const [first, second] = await Promise.all([
      saveTemplateOnce(w.app, { taskId: 'src', name: 'Weekly' }),
      saveTemplateOnce(w.app, { taskId: 'src', name: 'Weekly' }),
    ]);
    expect(first).toBe(second);
    expect((await w.repos.templates.list()).map((t) => t.name)).toEqual(['Trip', 'Weekly']);
    expect(w.runtime.feedback.store.getState().toasts.map((t) => t.key)).toEqual(['toast.tplSaved']);
    // Once that save is over, a new one runs.
    await saveTemplateOnce(w.app, { taskId: 'src', name: 'Again' });
    expect((await w.repos.templates.list()).map((t) => t.name)).toEqual(['Trip', 'Weekly', 'Again']);
  });

  it('follows commits in this window and changes from others once watched', async () => {
    const w = await windowOver();
    const stop = watchTemplates(w.app);
    await templatesStore(w.app).load();
    await saveTemplateOnce(w.app, { taskId: 'src', name: 'Weekly' });
    await vi.waitFor(() => expect(w.names()).toEqual(['Trip', 'Weekly']));
    // The snapshot commands read carries the new template too.
    expect(w.runtime.data.snapshot().templates?.map((t) => t.name)).toEqual(['Trip', 'Weekly']);
    await w.repos.templates.update('tpl_trip', { name: 'Elsewhere' });
    w.bus.fromAnotherWindow(['template']);
    await vi.waitFor(() => expect(w.names()).toEqual(['Elsewhere', 'Weekly']));
    stop();
  });

  it('brings a deleted template back on undo, with the name in its toast', async () => {
    const w = await windowOver();
    ensureTemplateCommands(w.app);
    await saveTemplateOnce(w.app, { taskId: 'src', name: 'Weekly' });
    await w.runtime.commands.run('template.delete', { templateId: 'tpl_trip' });
    expect(w.runtime.feedback.store.getState().toasts.at(-1)).toMatchObject({ key: 'tpl.deleted', params: { name: 'Trip' }, icon: 'act.delete' });
    await expect(w.runtime.commands.undo()).resolves.toEqual({ ok: true, applied: 1 });
    expect((await w.repos.templates.list()).map((t) => t.name)).toEqual(['Trip', 'Weekly']);
  });

  it('keeps the templates it read when a later read fails, and says so', async () => {
    const w = await windowOver();
    await templatesStore(w.app).load();
    const broken = hostSqlExecutor('store-missing.db', {
      invoke: (command, args) => (command.endsWith('|select') ? Promise.reject({ code: 'io_error', message: 'disk I/O error' }) : harness.invoke(command, args)),
    });
    w.state.repos = reposOver(broken);
    await templatesStore(w.app).load();
    expect(templatesStore(w.app).get()).toMatchObject({ loaded: true, failed: true, templates: [{ name: 'Trip' }] });
    expect(w.logs).toEqual(['[templates] a read failed; the window keeps its last templates']);
  });
});
