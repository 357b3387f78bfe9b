// Bench helpers: a migrated store over the real plugin seeded with tasks in
// 20 lists, and a window's command runner and read model over it.
import type { LockController } from '../web/commands/read-model/read-base';
import { createReadModel, type ReadModel } from '../web/commands/read-model/read-model';
import { createCommandRuntime, type CommandRuntime } from '../web/commands/runtime';
import type { Repos, WriteOp } from '../web/commands/store-shapes';
import { TASK_COMMANDS, SUBTASK_COMMANDS } from '../web/commands/families/task-family';
import { TASK_EDIT_COMMANDS } from '../web/commands/task-edit';
import { memoryJournal } from '../web/commands/testing/fixtures';
import { reposOver } from '../web/commands/testing/store-repos';
import type { SqlExecutor } from '../web/store/executor';
import { migratedStore } from '../web/store/testing/fixtures';
import type { Harness } from '../web/store/testing/harness-executor';

const NOW = '2026-03-01T10:00:00.000Z';
export const LISTS = 20;
const session: LockController = { get: () => ({ hasPin: false, unlocked: false }), subscribe: () => () => undefined };

export type Workspace = { runtime: CommandRuntime; readModel: ReadModel; size: number };
export type SeededStore = { db: SqlExecutor; repos: Repos };

type TaskFields = Partial<Extract<WriteOp, { kind: 'task.insert' }>['row']>;

/** `size` root tasks spread over the lists, each a member of its home list; `fields` adds to task i. */
export async function seededStore(harness: Harness, size: number, fields: (i: number) => TaskFields = () => ({})): Promise<SeededStore> {
  const db = await migratedStore(harness);
  const repos = reposOver(db) as unknown as Repos; // a superset of what commands read
  const lists: WriteOp[] = Array.from({ length: LISTS }, (_, i) => ({ kind: 'list.insert', row: { id: `list_${i}`, title: `List ${i}`, order: i } }));
  await repos.apply(lists, { now: NOW, origin: 'command' });
  for (let from = 0; from < size; from += 1000) {
    const inserts: WriteOp[] = Array.from({ length: Math.min(1000, size - from) }, (_, k) => {
      const i = from + k;
      const listId = `list_${i % LISTS}`;
      return [
        { kind: 'task.insert' as const, row: { id: `task_${i}`, listId, title: `Task ${i}`, order: i, ...fields(i) } },
        { kind: 'task.setLists' as const, taskId: `task_${i}`, listIds: [listId] },
      ];
    }).flat();
    await repos.apply(inserts, { now: NOW, origin: 'command' });
  }
  return { db, repos };
}

/** A list of `count` root tasks beside the others, the same at every store size. */
export const SMALL_LIST = 'list_small';
export async function addSmallList(store: SeededStore, count = 5): Promise<void> {
  const ops: WriteOp[] = [{ kind: 'list.insert', row: { id: SMALL_LIST, title: 'Small', order: LISTS } }];
  for (let i = 0; i < count; i += 1) {
    ops.push({ kind: 'task.insert', row: { id: `small_${i}`, listId: SMALL_LIST, title: `Small ${i}`, order: i } });
    ops.push({ kind: 'task.setLists', taskId: `small_${i}`, listIds: [SMALL_LIST] });
  }
  await store.repos.apply(ops, { now: NOW, origin: 'command' });
}

/** A window over the store, with the task commands registered and its read model loaded. */
export async function workspaceOver(store: SeededStore, size: number): Promise<Workspace> {
  const { repos } = store;
  const runtime = createCommandRuntime({ repos, journal: memoryJournal().port, sourceId: 'bench', bus: { emit: () => undefined } });
  runtime.commands.register(TASK_COMMANDS);
  runtime.commands.register(SUBTASK_COMMANDS);
  runtime.commands.register(TASK_EDIT_COMMANDS);
  const readModel = createReadModel({
    repos: repos as never, // the store's repositories have the device ones too
    bus: { on: () => () => undefined, emit: () => undefined },
    session,
    readBase: { store: runtime.data.readBase, load: runtime.data.load, reload: runtime.data.reload, refresh: runtime.data.refresh },
    scheduleFrame: (run) => queueMicrotask(run),
  });
  await readModel.load();
  return { runtime, readModel, size };
}
