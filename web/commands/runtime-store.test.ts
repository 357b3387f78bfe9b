// The command runner over the real SQL store: the database plugin through its
// harness, the host's failed-writes journal, and the native stage. Faults are
// injected at the plugin's IPC seam only.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../core/records/records';
import type { SqlExecutor } from '../store/executor';
import { startHarness, type Harness } from '../store/testing/harness-executor';
import type { AnyCommandDef, CommandResult } from './definitions';
import { openNativeStage } from './native-stage';
import type { Timers } from './save-journal';
import type { Repos } from './store-shapes';
import {
  journaled as journaledIn, manualTimers, reposOver, seededStore, TAG, TASK, until, windowOver as storeWindow,
} from './testing/store-runtime';
import { memoryStorage } from './testing/memory-store';

let harness: Harness;
beforeAll(() => {
  harness = startHarness();
});
afterAll(() => harness?.stop());

// A command with an undo that touches a task's fields and its tags.
const retag: AnyCommandDef = {
  state: (s) => s.tasks,
  run(tasks: readonly Task[], args: { title: string }): CommandResult {
    const task = tasks.find((t) => t.id === TASK) as Task; // seeded above
    return {
      patches: [],
      writes: [
        { kind: 'task.update', id: TASK, patch: { title: args.title, notes: 'rewritten' } },
        { kind: 'taskTag.add', taskId: TASK, tagId: TAG },
      ],
      events: [],
      undo: {
        labelKey: 'toast.edited', labelParams: {},
        inverse: [
          { kind: 'task.update', id: TASK, patch: { title: task.title, notes: task.notes } },
          { kind: 'taskTag.remove', taskId: TASK, tagId: TAG },
        ],
        fieldExpectations: [
          { entity: 'task', id: TASK, field: 'title', written: args.title },
          { entity: 'task', id: TASK, field: 'notes', written: 'rewritten' },
        ],
      },
    };
  },
  error: () => ({ key: 'toast.saveFailed' }),
};

const windowOver = (repos: Repos, sourceId: string, timers: Timers = manualTimers().timers) =>
  storeWindow(harness, repos, sourceId, timers, { 'test.retag': retag });

type Runtime = ReturnType<typeof windowOver>;
const titleIn = (runtime: Runtime) => runtime.data.snapshot().tasks.find((t) => t.id === TASK)?.title;
const toasts = (runtime: Runtime) => runtime.feedback.store.getState().toasts.map((t) => t.key);
const stored = async (repos: Repos) => (await repos.tasks.getMany([TASK]))[0];
const journaled = (sourceId: string) => journaledIn(harness, sourceId);
const rename = (value: string) => ({ taskId: TASK, field: 'title', value });

/** Drops the write stamps, which an undo moves on by design. */
function unstamped(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(unstamped);
  if (typeof value !== 'object' || value === null) return value;
  return Object.fromEntries(Object.entries(value).filter(([k]) => k !== 'updatedAt').map(([k, v]) => [k, unstamped(v)]));
}

describe('command runner over the SQL store', () => {
  it('undoes a committed command back to the original snapshot apart from stamps', async () => {
    const { repos, sourceId } = await seededStore(harness);
    const runtime = windowOver(repos, sourceId);
    await runtime.data.load();
    const before = runtime.data.snapshot();
    await expect(runtime.commands.run('test.retag', { title: 'Plan the week' })).resolves.toMatchObject({ ok: true });
    await runtime.data.reload();
    expect(runtime.data.snapshot().tasks[0]).toMatchObject({ title: 'Plan the week', notes: 'rewritten', tags: [{ id: TAG }] });
    await expect(runtime.commands.undo()).resolves.toEqual({ ok: true, applied: 2 });
    const fresh = windowOver(repos, `${sourceId}-fresh`);
    await fresh.data.load();
    expect([unstamped(runtime.data.snapshot()), unstamped(fresh.data.snapshot())]).toEqual([unstamped(before), unstamped(before)]);
  });

  it('keeps typed text and its host journal entry through failed commits, retrying at 1, 2 and 4 s', async () => {
    const { repos, executor, faults, sourceId } = await seededStore(harness);
    const clock = manualTimers();
    const runtime = windowOver(reposOver(executor), sourceId, clock.timers);
    await runtime.data.load();
    Object.assign(faults, { fault: 'fail', failures: 3 });
    const outcome = await runtime.commands.run('task.edit', rename('Typed title'));
    expect([outcome.ok, titleIn(runtime), await journaled(sourceId), toasts(runtime), (await stored(repos))?.title]).toEqual([
      false, 'Typed title', ['Typed title'], ['toast.saveFailed'], 'Plan',
    ]);
    for (const batches of [2, 3]) {
      clock.fire();
      await until(() => faults.batches === batches && clock.delays.length === batches);
      expect([titleIn(runtime), toasts(runtime)]).toEqual(['Typed title', ['toast.saveFailed']]);
    }
    clock.fire();
    await until(async () => toasts(runtime)[0] === 'common.saved' && (await journaled(sourceId)).length === 0);
    expect([clock.delays, (await stored(repos))?.title, toasts(runtime)]).toEqual([[1000, 2000, 4000], 'Typed title', ['common.saved']]);
    await expect(runtime.commands.flush()).resolves.toBeUndefined();
  });

  it('reloads after the store refuses a batch and re-runs the command on retry', async () => {
    const { repos, sourceId } = await seededStore(harness);
    const runtime = windowOver(repos, sourceId);
    await runtime.data.load();
    // Another window deletes the task before this edit commits.
    await repos.apply([{ kind: 'task.tombstoneSubtree', rootId: TASK }], { now: '2026-03-02T08:00:00.000Z', origin: 'command' });
    const outcome = await runtime.commands.run('task.edit', rename('Lost?'));
    // The reload shows the tombstone; a refused edit is neither kept on screen nor journaled,
    // only its error toast can run it again.
    expect([outcome, runtime.data.snapshot().tasks, await journaled(sourceId)]).toMatchObject([
      { ok: false, cause: 'notFound' }, [{ id: TASK, deletedAt: '2026-03-02T08:00:00.000Z', title: 'Plan' }], [],
    ]);
    await repos.apply([{ kind: 'task.untombstoneSubtree', rootId: TASK, stamp: '2026-03-02T08:00:00.000Z' }], {
      now: '2026-03-02T08:30:00.000Z', origin: 'command',
    });
    await runtime.data.reload();
    runtime.feedback.store.getState().toasts[0]?.action?.run();
    await until(async () => (await stored(repos))?.title === 'Lost?' && (await journaled(sourceId)).length === 0);
    expect(titleIn(runtime)).toBe('Lost?');
  });
});

describe('native stage over the SQL store', () => {
  const openStage = (executor: SqlExecutor, storage: ReturnType<typeof memoryStorage>) =>
    openNativeStage({ executor, repositories: reposOver, storage, fileName: 'nivora.db', locks: null, report: () => undefined });

  it.each([
    ['before its commit, so the next window applies it', 'hangBeforeCommit' as const, 'From the dead window'],
    ['after its commit, so no window applies it again', 'hangAfterCommit' as const, 'Newer elsewhere'],
  ])('replays a batch of a window that died %s', async (_label, fault, expected) => {
    const { db, repos, executor, faults, sourceId } = await seededStore(harness);
    const storage = memoryStorage();
    const dying = windowOver(await openStage(executor, storage), sourceId);
    await dying.data.load();
    faults.fault = fault;
    void dying.commands.run('task.edit', rename('From the dead window'));
    await until(() => faults.batches === 1);
    if (fault === 'hangAfterCommit') {
      await until(async () => (await stored(repos))?.title === 'From the dead window');
      await repos.apply([{ kind: 'task.update', id: TASK, patch: { title: 'Newer elsewhere' } }], { now: '2026-03-03T00:00:00.000Z', origin: 'command' });
    }
    await openStage(db, storage);
    const afterFirst = (await stored(repos))?.title;
    // A later start finds nothing left to replay, even over a newer value.
    if (fault === 'hangBeforeCommit') {
      await repos.apply([{ kind: 'task.update', id: TASK, patch: { title: 'Newest' } }], { now: '2026-03-04T00:00:01.000Z', origin: 'command' });
    }
    await openStage(db, storage);
    const receipts = await db.select("SELECT key FROM device_meta WHERE key LIKE 'native_stage:%'");
    expect([afterFirst, (await stored(repos))?.title, storage.items.size, receipts]).toEqual([
      expected, fault === 'hangBeforeCommit' ? 'Newest' : 'Newer elsewhere', 0, [],
    ]);
  });

  it('drops a left-behind batch the store now refuses and still opens', async () => {
    const { db, repos, executor, faults, sourceId } = await seededStore(harness);
    const storage = memoryStorage();
    const dying = windowOver(await openStage(executor, storage), sourceId);
    await dying.data.load();
    faults.fault = 'hangBeforeCommit';
    void dying.commands.run('task.edit', rename('For a deleted task'));
    await until(() => faults.batches === 1);
    await repos.apply([{ kind: 'task.tombstoneSubtree', rootId: TASK }], { now: '2026-03-03T00:00:00.000Z', origin: 'command' });
    await expect(openStage(db, storage)).resolves.toBeDefined();
    expect([(await repos.tasks.getMany([TASK], { includeDeleted: true }))[0]?.title, storage.items.size]).toEqual(['Plan', 0]);
  });

  // The host journal shows only the newest entry of a field, so the older one is gone before anyone lists it.
  it('drops the retry and the staged batch of a failed edit once a newer edit of the field saves', async () => {
    const { db, repos, executor, faults, sourceId } = await seededStore(harness);
    const storage = memoryStorage();
    const clock = manualTimers();
    const runtime = windowOver(await openStage(executor, storage), sourceId, clock.timers);
    await runtime.data.load();
    Object.assign(faults, { fault: 'fail', failures: 1 });
    await expect(runtime.commands.run('task.edit', rename('Older'))).resolves.toMatchObject({ ok: false });
    await expect(runtime.commands.run('task.edit', rename('Newer'))).resolves.toMatchObject({ ok: true });
    expect([clock.due(), storage.items.size]).toEqual([0, 0]);
    runtime.commands.dispose();
    await openStage(db, storage);
    expect([(await stored(repos))?.title, await journaled(sourceId)]).toEqual(['Newer', []]);
  });
});
