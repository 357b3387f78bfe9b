// Typed task edits on a shared list, through one window's runner and the native
// stage over the real SQL store: the store reads the account's role when each write
// runs, so the runner's own retry and the replay at the next start are refused
// once the list turned view-only, their journal entries dropped; a writer's edit
// still lands.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../core/records/records';
import { openNativeStage } from '../commands/native-stage';
import { ensureFamily } from '../commands/runtime-of';
import { TASK_COMMANDS } from '../commands/families/task-family';
import type { Repos } from '../commands/store-shapes';
import type { SqlExecutor } from '../store/executor';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import { memoryStorage } from '../commands/testing/memory-store';
import {
  journaled, LIST, manualTimers, reposOver, seededStore, TASK, until, windowOver,
} from '../commands/testing/store-runtime';
import { replayFailedWrites } from './lifecycle/quit-coordinator';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

type Role = 'editor' | 'viewer';

const shareHome = (db: SqlExecutor, role: Role) => db.execute(
  "INSERT INTO shares (id, entity, entity_id, title, role, status, owner_user_id, updated_at) VALUES ('share_home', 'list', $1, 'Home', $2, 'active', 'user_owner', '2026-03-01T10:00:00.000Z') " +
    'ON CONFLICT (id) DO UPDATE SET role = excluded.role',
  [LIST, role],
);

interface Kind {
  readonly command: 'task.edit' | 'field.patch';
  readonly args: unknown;
  readonly read: (task: Task | undefined) => unknown;
  readonly typed: unknown;
  readonly before: unknown;
}

const kinds: Record<string, Kind> = {
  'the title': {
    command: 'task.edit', args: { taskId: TASK, field: 'title', value: 'Typed title' },
    read: (t) => t?.title, typed: 'Typed title', before: 'Plan',
  },
  'the notes': {
    command: 'field.patch', args: { taskId: TASK, patch: { notes: 'Typed notes' }, journal: true },
    read: (t) => t?.notes, typed: 'Typed notes', before: 'first notes',
  },
  'the due date': {
    command: 'field.patch', args: { taskId: TASK, patch: { dueDate: '2026-03-09' }, journal: true },
    read: (t) => t?.dueDate ?? null, typed: '2026-03-09', before: null,
  },
};

type Scenario = {
  readonly first: Role;
  /** The role once the first attempt failed; none: the first attempt is not made to fail. */
  readonly then?: Role;
  readonly via?: 'retry' | 'restart';
  /** The editor showing the task took the failure over from its toast. */
  readonly editorShows?: boolean;
  readonly lands: boolean;
  readonly message: string[];
};

const scenarios: Record<string, Scenario> = {
  'a writer': { first: 'editor', lands: true, message: [] },
  'a viewer': { first: 'viewer', lands: false, message: ['save.readOnlyNow'] },
  'turned viewer before the quiet retry': { first: 'editor', then: 'viewer', via: 'retry', lands: false, message: ['save.readOnlyNow'] },
  'turned viewer before the quiet retry, the editor showing it': {
    first: 'editor', then: 'viewer', via: 'retry', editorShows: true, lands: false, message: [],
  },
  'a writer whose edit failed, after a restart': { first: 'editor', then: 'editor', via: 'restart', lands: true, message: [] },
  'turned viewer, after a restart': { first: 'editor', then: 'viewer', via: 'restart', lands: false, message: ['save.readOnlyNow'] },
};

const cases = Object.entries(kinds).flatMap(([k, kind]) =>
  Object.entries(scenarios).map(([s, scenario]) => [`${k} by ${s}`, kind, scenario] as const));

/** The main window at the next start: its stage replays what was left, then the journal's entries. */
async function restart(db: SqlExecutor, storage: ReturnType<typeof memoryStorage>, sourceId: string) {
  const repos: Repos = await openNativeStage({ executor: db, repositories: reposOver, storage, fileName: 'nivora.db', locks: null, report: () => undefined });
  const runtime = windowOver(harness, repos, sourceId, manualTimers().timers);
  await runtime.data.load();
  const platform = { journal: { count: () => runtime.commands.journal.count() } };
  const replayed = await replayFailedWrites({ commands: runtime.commands, feedback: runtime.feedback, platform });
  return { runtime, replayed };
}

describe('typed task edits on a list shared with this account', () => {
  it.each(cases)('%s', async (_label, kind, scenario) => {
    const { db, repos, executor, faults, sourceId } = await seededStore(harness);
    await shareHome(db, scenario.first);
    const storage = memoryStorage();
    const clock = manualTimers();
    const stage = await openNativeStage({ executor, repositories: reposOver, storage, fileName: 'nivora.db', locks: null, report: () => undefined });
    let runtime = windowOver(harness, stage, sourceId, clock.timers);
    ensureFamily(runtime.commands, TASK_COMMANDS);
    await runtime.data.load();
    if (scenario.then) Object.assign(faults, { fault: 'fail', failures: scenario.via === 'restart' ? 99 : 1 });
    const first = await runtime.commands.run(kind.command, kind.args);
    if (scenario.then) {
      expect([first.ok, await journaled(harness, sourceId)]).toEqual([false, [kind.typed]]);
      await shareHome(db, scenario.then);
      if (scenario.editorShows && !first.ok && first.toastId !== null) runtime.feedback.dismiss(first.toastId);
    }
    if (scenario.via === 'retry') {
      clock.fire();
      await until(async () => (await journaled(harness, sourceId)).length === 0);
      // The retry's commit, and what it says, ends on the runner's commit queue.
      await runtime.commands.flush().catch(() => undefined);
    }
    let replayed: boolean | null = null;
    if (scenario.via === 'restart') {
      runtime.commands.dispose();
      ({ runtime, replayed } = await restart(db, storage, sourceId));
    }
    const toasts = runtime.feedback.store.getState().toasts.map((t) => t.key).filter((key) => key !== 'common.saved');
    const task = (await repos.tasks.getMany([TASK]))[0];
    expect({
      stored: kind.read(task), journal: await journaled(harness, sourceId), retries: clock.due(), stage: storage.items.size, toasts,
      ...(replayed === null ? {} : { replayed }),
    }).toEqual({
      stored: scenario.lands ? kind.typed : kind.before, journal: [], retries: 0, stage: 0, toasts: scenario.message,
      ...(replayed === null ? {} : { replayed: true }),
    });
    if (scenario.lands) await expect(runtime.commands.flush()).resolves.toBeUndefined();
  });
});
