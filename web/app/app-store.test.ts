// The app object over a real store: the database plugin through its harness,
// opened the way boot opens it, with commands, undo and the read model wired.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { CommandDef, CommandFamily } from '../commands/definitions';
import { STAGE_KEY_PREFIX } from '../commands/native-stage';
import { TASK_EDIT_COMMANDS } from '../commands/task-edit';
import type { Task } from '../core/records/records';
import { createDeviceStorage } from '../store/device-storage';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { createApp } from './app';
import { createDesktopPlatform } from './bridge/platform';
import { runLadder } from '../store/schema/open-store';
import { openWindowStore } from './boot/store-open';
import { hostOverHarness } from './testing/app-on-store';
import { memoryWebStorage as memory } from '../store/testing/memory-web-storage';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

const ends: (() => unknown)[] = [];
afterEach(async () => {
  for (const end of ends.splice(0).reverse()) await end();
});

let stores = 0;

/** A window on `fileName`, opened the way boot opens it. */
async function openWindow(fileName: string, label: string) {
  const pageStorage = memory();
  const platform = createDesktopPlatform({
    identity: 'release', label, os: 'linux', invoke: hostOverHarness(harness), listen: () => () => {},
    guardTarget: null, storage: createDeviceStorage(memory, () => {}),
  });
  ends.push(() => platform.dispose());
  const { executor, repos } = await openWindowStore({ platform, fileName, origin: 'dev_test' }, { storage: pageStorage, locks: null });
  ends.push(() => executor.close());
  return { platform, pageStorage, executor, repos };
}

/** A window on a fresh store file with one list and one task in it. */
async function windowOnFreshStore({ load = true } = {}) {
  stores += 1;
  const { platform, pageStorage, executor, repos } = await openWindow(`app-${stores}.db`, 'main');
  await repos.lists.create({ id: 'list_a', title: 'Inbox' });
  await repos.tasks.create({ id: 'task_a', listId: 'list_a', title: 'Draft' });
  const app = createApp(platform, repos, { role: 'main', source: 'device' });
  ends.push(() => app.dispose());
  if (load) await app.readModel.load();
  const titleInModel = () => app.readModel.get().tasks.find((row) => row.task.id === 'task_a')?.task.title;
  const titleInSql = async () => (await executor.select('SELECT title FROM tasks WHERE id = $1', ['task_a']))[0]?.title;
  return { app, platform, pageStorage, titleInModel, titleInSql, fileName: `app-${stores}.db` };
}

// A rename that can be undone: the inverse writes the old title back while the new one still stands.
const renameDef: CommandDef<readonly Task[], { taskId: string; title: string }> = {
  state: (snapshot) => snapshot.tasks,
  run(tasks, args) {
    const before = tasks.find((t) => t.id === args.taskId)?.title ?? '';
    return {
      patches: [],
      writes: [{ kind: 'task.update', id: args.taskId, patch: { title: args.title } }],
      events: [],
      undo: {
        labelKey: 'toast.renamed',
        labelParams: {},
        inverse: [{ kind: 'task.update', id: args.taskId, patch: { title: before } }],
        fieldExpectations: [{ entity: 'task', id: args.taskId, field: 'title', written: args.title }],
      },
    };
  },
  error: () => ({ key: 'toast.saveFailed' }),
};
const RENAME: CommandFamily = { 'test.rename': renameDef };

describe('openWindowStore', () => {
  // The suite runs in New York: a legacy 09:00Z due reads 05:00 there, but would
  // pass for an all-day date (exactly 09:00) if the store were migrated in UTC.
  it('migrates legacy due instants into the device zone', async () => {
    stores += 1;
    const fileName = `legacy-${stores}.db`;
    const old = harness.open(fileName);
    await runLadder(old, { role: 'client', zone: () => 0, now: '2024-01-01T00:00:00.000Z', upTo: 20, log: () => {} });
    await old.execute('INSERT INTO lists (id, title, "order", created_at, updated_at) VALUES ($1, $2, 0, $3, $3)', ['l1', 'Inbox', '2024-01-01T00:00:00.000Z']);
    await old.execute(
      'INSERT INTO tasks (id, list_id, title, status, "order", due_date, created_at, updated_at) VALUES ($1, $2, $3, $4, 0, $5, $6, $6)',
      ['t1', 'l1', 'Task', 'open', '2024-05-01T09:00:00Z', '2024-01-02T00:00:00.000Z'],
    );
    await old.close();
    const { executor } = await openWindow(fileName, 'main');
    expect(await executor.select('SELECT due_date, due_time FROM tasks')).toEqual([{ due_date: '2024-05-01', due_time: '05:00' }]);
  });
});

describe('createApp over a real store', () => {
  it('commits a typed title: the read model and the row follow, and nothing stays journaled or staged', async () => {
    const w = await windowOnFreshStore();
    expect(w.titleInModel()).toBe('Draft');
    w.app.commands.register(TASK_EDIT_COMMANDS);
    const outcome = await w.app.commands.run('task.edit', { taskId: 'task_a', field: 'title', value: '  Renamed ' });
    expect(outcome.ok).toBe(true);
    await w.app.readModel.settled();
    expect(w.titleInModel()).toBe('Renamed');
    expect(await w.titleInSql()).toBe('Renamed');
    expect(await w.platform.journal.list()).toEqual([]);
    const staged = Array.from({ length: w.pageStorage.length }, (_, i) => w.pageStorage.key(i)).filter((k) => k?.startsWith(STAGE_KEY_PREFIX));
    expect(staged).toEqual([]);
    await expect(w.app.commands.flush()).resolves.toBeUndefined();
  });

  it('undoes the last command from its toast and from the undo member alike', async () => {
    const w = await windowOnFreshStore();
    w.app.commands.register(RENAME);
    await w.app.commands.run('test.rename', { taskId: 'task_a', title: 'Final' });
    expect(w.app.undo.current()).not.toBeNull();
    const [toast] = w.app.feedback.store.getState().toasts;
    expect(toast).toMatchObject({ key: 'toast.renamed', action: { labelKey: 'common.undo' } });

    await expect(w.app.undo.run()).resolves.toEqual({ ok: true, applied: 1 });
    await w.app.readModel.settled();
    expect(w.titleInModel()).toBe('Draft');
    expect(await w.titleInSql()).toBe('Draft');
    expect(w.app.undo.current()).toBeNull();
    await expect(w.app.undo.run()).resolves.toEqual({ ok: false, reason: 'empty' });
  });

  it('takes the undo key outside text fields only', async () => {
    const w = await windowOnFreshStore();
    w.app.commands.register(RENAME);
    await w.app.commands.run('test.rename', { taskId: 'task_a', title: 'Final' });
    const key = { code: 'KeyZ', ctrlKey: true, metaKey: false, shiftKey: false, altKey: false };
    expect(w.app.undo.handleKey({ ...key, target: { tagName: 'TEXTAREA' } })).toBe(false);
    expect(w.app.undo.current()).not.toBeNull();
    expect(w.app.undo.handleKey({ ...key, target: null })).toBe(true);
    await vi.waitFor(async () => expect(await w.titleInSql()).toBe('Draft'));
  });

  // A link opened before the first load waits for it instead of answering "not found".
  it.each([
    ['a task of the store', 'task_a', '/workspace/lists/list_a?task=task_a', { taskId: 'task_a' }],
    ['an unknown task', 'task_gone', '/workspace/all?task=task_gone', { taskId: 'task_gone', state: 'notfound' }],
  ])('places a link to %s once the read model has loaded', async (_label, taskId, path, panel) => {
    const w = await windowOnFreshStore({ load: false });
    const opened = w.app.router.openPath(`/tasks/${taskId}`);
    await w.app.readModel.load();
    await opened;
    expect(w.app.router.path).toBe(path);
    expect(w.app.ui.get().panel).toEqual(panel);
  });

  it('refreshes another window on the same store from the change its commit announces', async () => {
    const w = await windowOnFreshStore();
    const other = await openWindow(w.fileName, 'task-1');
    const peer = createApp(other.platform, other.repos, { role: 'task', source: 'device' });
    ends.push(() => peer.dispose());
    await peer.readModel.load();
    w.app.commands.register(TASK_EDIT_COMMANDS);
    await w.app.commands.run('task.edit', { taskId: 'task_a', field: 'title', value: 'Seen elsewhere' });
    await vi.waitFor(() => expect(peer.readModel.get().tasks.find((row) => row.task.id === 'task_a')?.task.title).toBe('Seen elsewhere'));
  });

  it('ends the runner with the window: a run after dispose finds no command', async () => {
    const w = await windowOnFreshStore();
    w.app.commands.register(TASK_EDIT_COMMANDS);
    w.app.dispose();
    await expect(w.app.commands.run('task.edit', { taskId: 'task_a', field: 'title', value: 'x' }))
      .rejects.toThrow('commands: unknown command task.edit');
  });
});
