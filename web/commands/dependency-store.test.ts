import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { hostSqlExecutor } from '../store/executor';
import type { Repositories } from '../store/repos/repositories';
import { migratedStore } from '../store/testing/fixtures';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { dependencyStore, ensureDependencyCommands, type DependencyApp } from './dependency-store';
import { createReadModel } from './read-model/read-model';
import { createCommandRuntime } from './runtime';
import type { WriteOp } from './store-shapes';
import { memoryJournal, sequentialIds } from './testing/fixtures';
import { reposOver } from './testing/store-repos';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const seed: WriteOp[] = [
  { kind: 'list.insert', row: { id: 'L', title: 'L' } },
  ...['a', 'b', 'c'].map((id): WriteOp => ({ kind: 'task.insert', row: { id, listId: 'L', title: id } })),
  { kind: 'dependency.link', row: { id: 'dep_ab', predecessorId: 'a', successorId: 'b' } },
];

/** A window over a fresh store: the runtime, its real read model and the dependency store's view of it. */
async function windowOver() {
  const repos = reposOver(await migratedStore(harness));
  await repos.apply(seed, { now: '2026-03-01T10:00:00.000Z', origin: 'command' });
  let tick = 0;
  const runtime = createCommandRuntime({
    repos, journal: memoryJournal().port, sourceId: 'w', bus: { emit: () => undefined },
    clock: () => new Date(Date.UTC(2026, 2, 2, 9, 0, (tick += 1))), ids: sequentialIds(), log: () => undefined,
  });
  const readModel = createReadModel({
    repos, bus: { on: () => () => {}, emit: () => undefined },
    session: { get: () => ({ hasPin: false, unlocked: false }), subscribe: () => () => {} },
    readBase: { store: runtime.data.readBase, load: runtime.data.load, reload: runtime.data.reload, refresh: runtime.data.refresh },
    scheduleFrame: (run) => run(),
  });
  const logs: string[] = [];
  const state = { repos: repos as Pick<Repositories, 'dependencies'> | null };
  const app: DependencyApp = {
    readModel,
    get repos() {
      return state.repos;
    },
    log: (message) => void logs.push(message),
  };
  const pairs = () => dependencyStore(app).get().map((d) => `${d.predecessorId}>${d.successorId}`);
  const toasts = () => runtime.feedback.store.getState().toasts.map((t) => t.key);
  return { repos, runtime, readModel, app, state, logs, pairs, toasts };
}

describe('the dependency store', () => {
  it('reads the links once made, and again after a link commits, telling listeners only of a change', async () => {
    const w = await windowOver();
    const store = dependencyStore(w.app);
    expect(dependencyStore({ ...w.app })).toBe(store);
    await vi.waitFor(() => expect(w.pairs()).toEqual(['a>b']));
    const heard = vi.fn();
    store.subscribe(heard);
    ensureDependencyCommands(w.runtime);
    await w.readModel.load();
    await w.runtime.commands.run('dependency.link', { predecessorId: 'b', successorId: 'c' });
    await w.readModel.load();
    await vi.waitFor(() => expect(w.pairs()).toEqual(['a>b', 'b>c']));
    expect(heard).toHaveBeenCalledOnce();
    expect(w.toasts()).toEqual(['dep.added']);
  });

  // Refusals leave the store untouched and say why.
  it.each([
    ['a task linked to itself', { predecessorId: 'a', successorId: 'a' }, 'dep.cycle'],
    ['a link that closes a loop', { predecessorId: 'b', successorId: 'a' }, 'dep.cycle'],
    ['a link that exists', { predecessorId: 'a', successorId: 'b' }, 'admin.err.generic'],
  ])('refuses %s with its message', async (_label, args, key) => {
    const w = await windowOver();
    ensureDependencyCommands(w.runtime);
    const outcome = await w.runtime.commands.run('dependency.link', args);
    expect([outcome.ok, w.toasts()]).toEqual([false, [key]]);
    expect((await w.repos.dependencies.list()).map((d) => d.id)).toEqual(['dep_ab']);
  });

  // The second run reads the first one's link before it commits, so no loop reaches the store.
  it('refuses the second of two quick links that together would close a loop', async () => {
    const w = await windowOver();
    ensureDependencyCommands(w.runtime);
    await w.runtime.data.load();
    const [first, second] = await Promise.all([
      w.runtime.commands.run('dependency.link', { predecessorId: 'b', successorId: 'c' }),
      w.runtime.commands.run('dependency.link', { predecessorId: 'c', successorId: 'a' }),
    ]);
    expect([first.ok, second.ok, w.toasts()]).toEqual([true, false, ['dep.cycle', 'dep.added']]);
    const stored = await w.repos.dependencies.list();
    expect(stored.map((d) => `${d.predecessorId}>${d.successorId}`)).toEqual(['a>b', 'b>c']);
  });

  it('undoes an unlink, bringing the link back', async () => {
    const w = await windowOver();
    ensureDependencyCommands(w.runtime);
    await w.runtime.commands.run('dependency.unlink', { id: 'dep_ab' });
    expect([await w.repos.dependencies.list(), w.toasts()]).toEqual([[], ['dep.removed']]);
    await w.runtime.commands.undo();
    expect((await w.repos.dependencies.list()).map((d) => d.id)).toEqual(['dep_ab']);
  });

  it('keeps the last rows when a read fails, and says so', async () => {
    const w = await windowOver();
    await vi.waitFor(() => expect(w.pairs()).toEqual(['a>b']));
    w.state.repos = reposOver(hostSqlExecutor('store-missing.db', {
      invoke: (command, args) => (command.endsWith('|select') ? Promise.reject({ code: 'io_error', message: 'disk I/O error' }) : harness.invoke(command, args)),
    }));
    await w.readModel.load();
    await vi.waitFor(() => expect(w.logs).toEqual(['[D-054] reading the dependencies failed; the connectors keep the last rows']));
    expect(w.pairs()).toEqual(['a>b']);
  });

  it('reads nothing while no store is open', async () => {
    const w = await windowOver();
    w.state.repos = null;
    const store = dependencyStore(w.app);
    await w.readModel.load();
    expect([store.get(), w.logs]).toEqual([[], []]);
  });
});
