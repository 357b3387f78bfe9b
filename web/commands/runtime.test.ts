import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Task } from '../core/records/records';
import { CommandRefusedError, emptyResult, type AnyCommandDef, type CommandResult } from './definitions';
import { openNativeStage } from './native-stage';
import { createCommandRuntime } from './runtime';
import type { Repos, WriteOp } from './store-shapes';
import { makeTask, memoryJournal, sequentialIds } from './testing/fixtures';
import { memoryDb, memoryStorage } from './testing/memory-store';

type EditArgs = { taskId: string; field: string; value: unknown };

// A field edit as the editors run it: one guarded-free update, typed ahead, with an undo.
const edit: AnyCommandDef = {
  state: (s) => s.tasks,
  run: (tasks: readonly Task[], args: EditArgs): CommandResult => {
    const task = tasks.find((t) => t.id === args.taskId && t.deletedAt === null);
    if (!task) throw new CommandRefusedError('task.notFound');
    const before = (task as Record<string, unknown>)[args.field];
    return {
      patches: [],
      writes: [{ kind: 'task.update', id: args.taskId, patch: { [args.field]: args.value } }],
      events: [],
      undo: {
        labelKey: 'toast.edited', labelParams: {},
        inverse: [{ kind: 'task.update', id: args.taskId, patch: { [args.field]: before } }],
        fieldExpectations: [{ entity: 'task', id: args.taskId, field: args.field, written: args.value }],
      },
    };
  },
  error: () => ({ key: 'toast.saveFailed' }),
  typed: (args: EditArgs) => (args.field === 'title' ? [{ entity: 'task', entityId: args.taskId, field: 'title', value: args.value }] : []),
};

/** The title an edit batch writes, if its first write is a task update. */
const titleOf = (ops: readonly WriteOp[]) => (ops[0]?.kind === 'task.update' ? ops[0].patch.title : undefined);

const nothing: AnyCommandDef = { state: (s) => s, run: () => emptyResult, error: () => ({ key: 'x' }) };

function setup(opts: { staged?: boolean; storage?: ReturnType<typeof memoryStorage>; db?: ReturnType<typeof memoryDb> } = {}) {
  const db = opts.db ?? memoryDb();
  if (!opts.db) db.state.tasks.set('task_a', makeTask({ id: 'task_a', title: 'before', notes: 'n0' }));
  const storage = opts.storage ?? memoryStorage();
  const journal = memoryJournal();
  const emitted: unknown[] = [];
  const make = (repos: Repos, ids = sequentialIds()) => {
    const runtime = createCommandRuntime({
      repos, journal: journal.port, sourceId: 'local', bus: { emit: (_e, p) => emitted.push(p) },
      clock: () => new Date(Date.now()), ids, log: () => undefined,
    });
    runtime.commands.register({ 'task.edit': edit, 'noop.run': nothing });
    return runtime;
  };
  const openStage = () =>
    openNativeStage({ executor: db.executor, repositories: db.repositories, storage, fileName: 'nivora.db', locks: null, report: () => undefined });
  return { db, storage, journal, emitted, make, openStage };
}

const titleIn = (runtime: ReturnType<ReturnType<typeof setup>['make']>) =>
  runtime.data.snapshot().tasks.find((t) => t.id === 'task_a')?.title;
const toasts = (runtime: ReturnType<ReturnType<typeof setup>['make']>) =>
  runtime.feedback.store.getState().toasts.map((t) => t.key);
const rename = (value: string) => ({ taskId: 'task_a', field: 'title', value });

describe('command runner', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-02T09:00:00.000Z'));
  });
  afterEach(() => vi.useRealTimers());

  it('rejects a command id nobody registered', async () => {
    const { make, db } = setup();
    await expect(make(db.repos).commands.run('task.nope', {})).rejects.toThrow('commands: unknown command task.nope');
  });

  it('resolves an empty result without a toast, a commit or an undo slot', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await expect(runtime.commands.run('noop.run', {})).resolves.toMatchObject({ ok: true, slot: null });
    expect([db.state.batches, toasts(runtime)]).toEqual([0, []]);
  });

  it('paints at once, commits, tells other windows and offers undo', async () => {
    const { make, db, emitted, journal } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    const outcome = runtime.commands.run('task.edit', rename('after'), { onApplied: () => expect(titleIn(runtime)).toBe('after') });
    await expect(outcome).resolves.toMatchObject({ ok: true, slot: { id: 'undo-1' } });
    expect([db.state.tasks.get('task_a')?.title, emitted, toasts(runtime), journal.lines]).toEqual([
      'after', [{ entities: ['task'], listIds: [], taskIds: ['task_a'], byId: { taskIds: ['task_a'] } }], ['toast.edited'], [],
    ]);
  });

  it('paints a run that waits for its paint on screen, commits only after it, and keeps later runs behind it', async () => {
    const { make, db } = setup();
    let shown: () => void = () => undefined;
    const painted = () => new Promise<void>((r) => (shown = r));
    const runtime = make(db.repos);
    await runtime.data.load();
    const one = runtime.commands.run('task.edit', rename('one'), { painted });
    const two = runtime.commands.run('task.edit', rename('two'));
    await vi.advanceTimersByTimeAsync(0);
    expect([titleIn(runtime), db.state.batches, db.state.tasks.get('task_a')?.title]).toEqual(['two', 0, 'before']);
    shown();
    await expect(Promise.all([one, two])).resolves.toMatchObject([{ ok: true }, { ok: true }]);
    expect([db.state.batches, db.state.tasks.get('task_a')?.title]).toEqual([2, 'two']);
  });

  it('commits two quick runs in the order they started even when the first is slow', async () => {
    const { make, db } = setup();
    const order: string[] = [];
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => (release = r));
    const slowFirst: Repos = {
      ...db.repos,
      async apply(ops, ctx) {
        const value = String(titleOf(ops));
        if (value === 'one') await gate;
        order.push(value);
        return db.repos.apply(ops, ctx);
      },
    };
    const runtime = make(slowFirst);
    await runtime.data.load();
    const one = runtime.commands.run('task.edit', rename('one'));
    const two = runtime.commands.run('task.edit', rename('two'));
    await vi.advanceTimersByTimeAsync(0);
    expect(titleIn(runtime)).toBe('two');
    release();
    await Promise.all([one, two]);
    expect([order, db.state.tasks.get('task_a')?.title]).toEqual([['one', 'two'], 'two']);
  });

  it('shows the newer typed title while an older edit of it fails', async () => {
    const { make, db } = setup();
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => (release = r));
    const gated: Repos = {
      ...db.repos,
      async apply(ops, ctx) {
        if (titleOf(ops) === 'newer') await gate;
        return db.repos.apply(ops, ctx);
      },
    };
    const runtime = make(gated);
    await runtime.data.load();
    db.state.failBefore = 1;
    const older = runtime.commands.run('task.edit', rename('older'));
    const newer = runtime.commands.run('task.edit', rename('newer'));
    await older;
    expect(titleIn(runtime)).toBe('newer');
    release();
    await newer;
    expect(titleIn(runtime)).toBe('newer');
  });

  it('shows the read model every pending edit at once, creations and changes alike', async () => {
    const { make, db } = setup();
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => (release = r));
    const runtime = make({ ...db.repos, apply: async (ops, ctx) => (await gate, db.repos.apply(ops, ctx)) });
    const addAndRename: AnyCommandDef = {
      state: (snap) => snap,
      run: () => ({
        patches: [],
        writes: [
          { kind: 'task.insert', row: { id: 'task_n', listId: 'list_a', title: 'new' } },
          { kind: 'task.update', id: 'task_a', patch: { title: 'renamed' } },
        ],
        events: [],
      }),
      error: () => ({ key: 'toast.saveFailed' }),
    };
    runtime.commands.register({ 'test.add': addAndRename });
    await runtime.data.load();
    const done = runtime.commands.run('test.add', {});
    await vi.advanceTimersByTimeAsync(0);
    const titles = (tasks: readonly Task[]) => tasks.map((t) => t.title);
    const read = runtime.data.readBase.getState();
    expect([titles(read.snapshot.tasks), read.optimistic, titles(runtime.data.snapshot().tasks)]).toEqual([
      ['renamed', 'new'], true, ['renamed', 'new'],
    ]);
    release();
    await done;
    expect(runtime.data.readBase.getState()).toMatchObject({ optimistic: false });
  });

  it.each([
    ['a comment change', ['comment'], 0],
    ['a task change', ['task'], 1],
  ])('refreshes after %s from another window by reading %i time(s)', async (_label, entities, reads) => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    const version = runtime.data.store.getState().version;
    db.state.tasks.set('task_a', makeTask({ id: 'task_a', title: 'from elsewhere' }));
    await runtime.data.refresh({ entities });
    expect(runtime.data.store.getState().version - version).toBe(reads);
  });

  it('keeps typed text and its journal entry after a failed commit and retries quietly at 1, 2 and 4 s', async () => {
    const { make, db, journal } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    db.state.failBefore = 3;
    const outcome = await runtime.commands.run('task.edit', rename('typed'));
    expect([outcome.ok, titleIn(runtime), journal.lines.length, toasts(runtime)]).toEqual([false, 'typed', 1, ['toast.saveFailed']]);
    await vi.advanceTimersByTimeAsync(1000 + 2000);
    expect(db.state.batches).toBe(3);
    await vi.advanceTimersByTimeAsync(4000);
    expect([db.state.batches, db.state.tasks.get('task_a')?.title, journal.lines, toasts(runtime)]).toEqual([
      4, 'typed', [], ['common.saved'],
    ]);
    await expect(runtime.commands.flush()).resolves.toBeUndefined();
  });

  it('reloads after a refused batch and retries by running the command anew', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    db.state.tasks.delete('task_a');
    const outcome = await runtime.commands.run('task.edit', rename('x'));
    expect([outcome, runtime.data.snapshot().tasks]).toMatchObject([{ ok: false, cause: 'notFound' }, []]);
    db.state.tasks.set('task_a', makeTask({ id: 'task_a' }));
    await runtime.data.reload();
    runtime.feedback.store.getState().toasts[0]?.action?.run();
    await vi.advanceTimersByTimeAsync(0);
    expect(db.state.tasks.get('task_a')?.title).toBe('x');
  });

  it('undoes a command back to the original apart from stamps', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    const before = runtime.data.snapshot();
    await runtime.commands.run('task.edit', rename('after'));
    await expect(runtime.commands.undo()).resolves.toEqual({ ok: true, applied: 1 });
    const strip = (tasks: readonly Task[]) => tasks.map(({ updatedAt: _u, ...rest }) => rest);
    expect([strip(runtime.data.snapshot().tasks), toasts(runtime)]).toEqual([strip(before.tasks), ['toast.undone']]);
  });

  it('skips a field the user changed after the command and applies nothing when it was the only one', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'n1' });
    const slot = runtime.undoSlot.take();
    db.state.tasks.set('task_a', { ...(db.state.tasks.get('task_a') as Task), notes: 'typed elsewhere' });
    await runtime.data.reload();
    runtime.undoSlot.restore(slot as NonNullable<typeof slot>);
    await expect(runtime.commands.undo()).resolves.toEqual({ ok: true, applied: 0 });
    expect(db.state.tasks.get('task_a')?.notes).toBe('typed elsewhere');
  });

  it('ignores the undo action of a toast whose slot a newer command replaced', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'n1' });
    const oldToast = runtime.feedback.store.getState().toasts[0];
    await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'n2' });
    oldToast?.action?.run();
    await vi.advanceTimersByTimeAsync(0);
    expect([db.state.tasks.get('task_a')?.notes, runtime.undoSlot.current()?.id]).toEqual(['n2', 'undo-2']);
  });

  it('undoes the command still committing, not the one before it', async () => {
    const { make, db } = setup();
    let release: () => void = () => undefined;
    const gate = new Promise<void>((r) => (release = r));
    const slowSecond: Repos = {
      ...db.repos,
      async apply(ops, ctx) {
        if (titleOf(ops) === 'second') await gate;
        return db.repos.apply(ops, ctx);
      },
    };
    const runtime = make(slowSecond);
    await runtime.data.load();
    await runtime.commands.run('task.edit', rename('first'));
    const second = runtime.commands.run('task.edit', rename('second'));
    await vi.advanceTimersByTimeAsync(0);
    const undone = runtime.commands.undo();
    release();
    await second;
    await expect(undone).resolves.toEqual({ ok: true, applied: 1 });
    expect([db.state.tasks.get('task_a')?.title, titleIn(runtime)]).toEqual(['first', 'first']);
  });

  it('puts the slot back and offers a retry when the undo cannot commit', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'n1' });
    db.state.failBefore = 1;
    await expect(runtime.commands.undo()).resolves.toMatchObject({ ok: false, reason: 'failed' });
    expect([runtime.undoSlot.current()?.id, toasts(runtime), runtime.data.snapshot().tasks[0]?.notes]).toEqual([
      'undo-1', ['save.failed'], 'n1',
    ]);
    runtime.feedback.store.getState().toasts[0]?.action?.run();
    await vi.advanceTimersByTimeAsync(0);
    expect([db.state.tasks.get('task_a')?.notes, toasts(runtime)]).toEqual(['n0', ['toast.undone']]);
  });

  it('refuses to flush while a failed journal entry of this source remains', async () => {
    const { make, db } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    db.state.failBefore = 100;
    await runtime.commands.run('task.edit', rename('typed'));
    await expect(runtime.commands.flush()).rejects.toThrow('pending typed text has not committed');
  });
});

describe('command runner retries', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-03-02T09:00:00.000Z'));
  });
  afterEach(() => vi.useRealTimers());

  it('drops a retry whose journal entry a newer save in another window replaced', async () => {
    const { make, db, journal } = setup();
    const windowA = make(db.repos);
    const windowB = make(db.repos, sequentialIds(1000));
    await Promise.all([windowA.data.load(), windowB.data.load()]);
    db.state.failBefore = 1;
    await windowA.commands.run('task.edit', rename('old'));
    await windowB.commands.run('task.edit', rename('new'));
    await vi.advanceTimersByTimeAsync(60_000);
    expect([db.state.tasks.get('task_a')?.title, titleIn(windowA), journal.lines, toasts(windowA)]).toEqual(['new', 'before', [], []]);
    await expect(windowA.commands.flush()).resolves.toBeUndefined();
  });

  it('neither keeps nor retries an edit the store refused, and shows the conflict once', async () => {
    const { make, db, journal } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    db.state.tasks.delete('task_a');
    const outcome = await runtime.commands.run('task.edit', rename('typed'));
    const batches = db.state.batches;
    await vi.advanceTimersByTimeAsync(120_000);
    expect([outcome.ok, journal.lines, runtime.data.snapshot().tasks, toasts(runtime), db.state.batches]).toEqual([
      false, [], [], ['toast.saveFailed'], batches,
    ]);
    await expect(runtime.commands.flush()).resolves.toBeUndefined();
  });

  it('stops retrying once a later try is refused', async () => {
    const { make, db, journal } = setup();
    const runtime = make(db.repos);
    await runtime.data.load();
    db.state.failBefore = 1;
    await runtime.commands.run('task.edit', rename('typed'));
    db.state.tasks.delete('task_a');
    await vi.advanceTimersByTimeAsync(120_000);
    expect([journal.lines, runtime.commands.journal.retrying(), toasts(runtime)]).toEqual([[], [], ['toast.saveFailed']]);
    await expect(runtime.commands.flush()).resolves.toBeUndefined();
  });
});

describe('command runner over the native stage', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('keeps typed text and fails with a toast when this window no longer owns the store', async () => {
    const world = setup();
    let owns = true;
    const stage = await openNativeStage({
      executor: world.db.executor, repositories: world.db.repositories, storage: world.storage, fileName: 'nivora.db',
      locks: null, report: () => undefined, owns: () => owns,
    });
    const runtime = world.make(stage);
    await runtime.data.load();
    owns = false;
    const outcome = await runtime.commands.run('task.edit', rename('typed'));
    expect([outcome, titleIn(runtime), world.db.state.batches, toasts(runtime)]).toMatchObject([
      { ok: false, cause: 'storage' }, 'typed', 0, ['toast.saveFailed'],
    ]);
  });

  it('does not replay a failed edit over the newer value the user saved after it', async () => {
    const world = setup();
    const runtime = world.make(await world.openStage());
    await runtime.data.load();
    world.db.state.failBefore = 1;
    await runtime.commands.run('task.edit', rename('old'));
    await runtime.commands.run('task.edit', rename('new'));
    runtime.commands.dispose();
    const next = setup({ db: world.db, storage: world.storage });
    next.make(await next.openStage());
    expect(world.db.state.tasks.get('task_a')?.title).toBe('new');
  });

  it('does not replay a failed batch whose error the user dismissed', async () => {
    const world = setup();
    const runtime = world.make(await world.openStage());
    await runtime.data.load();
    world.db.state.failBefore = 1;
    const outcome = await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'abandoned' });
    runtime.feedback.dismiss(outcome.ok ? '' : (outcome.toastId as string));
    await world.openStage();
    expect(world.db.state.tasks.get('task_a')?.notes).toBe('n0');
  });

  it('replays a failed batch that is still waiting for its retry when the window dies', async () => {
    const world = setup();
    const runtime = world.make(await world.openStage());
    await runtime.data.load();
    world.db.state.failBefore = 1;
    await runtime.commands.run('task.edit', { taskId: 'task_a', field: 'notes', value: 'kept' });
    await world.openStage();
    expect(world.db.state.tasks.get('task_a')?.notes).toBe('kept');
  });
});
