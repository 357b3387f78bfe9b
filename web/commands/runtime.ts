// The command runner of one window: a command's result is painted at once,
// its typed values are written ahead, its writes commit one batch at a time,
// and a failure keeps what the user typed, offers a retry and retries quietly.
import { isRefusal, isViewOnly } from '../core/errors';
import { positionOf } from '../core/tasks/tree-index';
import { createRandomIds, type IdGenerator } from '../core/ids';
import { byIdChangeOf } from './by-id-change';
import { createDataModel, type Log } from './data-model';
import {
  createCommandRegistry, type AnyCommandDef, type CommandFamily, type CommandResult, type Params, type TypedEntry,
  type UndoPlan,
} from './definitions';
import { feedbackFromError, type ErrorFeedback } from './error-feedback';
import { createFeedbackStore, type FeedbackStore } from './feedback-store';
import { moveReload, rootInsertMemberships, snapshotPartsFor, taskOnlyReload, fullScope } from './snapshot';
import { createSaveJournal, type JournalPort, type SaveJournal, type Timers } from './save-journal';
import type { ApplyContext, Repos, StagedRepos, WriteOp } from './store-shapes';
import { createUndoSlot, filterInverse, type UndoSlot } from './undo-slot';
import { createStageWatch } from './stage-watch';
import { createAttemptCleanup } from './attempt-cleanup';
import type { DataBus, RunOptions, RunOutcome, SucceededListener, UndoOutcome } from './run-types';

const hasStage = (repos: Repos | null): repos is StagedRepos =>
  repos !== null && typeof (repos as Partial<StagedRepos>).stage === 'function';

const isEmpty = (r: CommandResult) => r.writes.length === 0 && r.events.length === 0 && r.patches.length === 0;

export function createCommandRuntime(options: {
  repos: Repos | null;
  journal: JournalPort;
  sourceId: string;
  bus: DataBus;
  clock?: () => Date;
  ids?: IdGenerator;
  timers?: Timers;
  log?: Log;
  feedback?: FeedbackStore;
}) {
  const { repos, bus } = options;
  const clock = options.clock ?? (() => new Date());
  const ids = options.ids ?? createRandomIds(() => crypto.randomUUID());
  const log: Log = options.log ?? ((message, detail) => console.warn(message, detail));
  const feedback = options.feedback ?? createFeedbackStore();
  const registry = createCommandRegistry();
  const listeners = new Set<SucceededListener>();
  const undoSlot = createUndoSlot();
  const undoToasts = new Map<string, string>();
  let commitTail: Promise<unknown> = Promise.resolve();
  let writeAheadTail: Promise<unknown> = Promise.resolve();

  function enqueueCommit<T>(work: () => Promise<T>): Promise<T> {
    const next = commitTail.then(work, work);
    commitTail = next.catch(() => undefined);
    return next;
  }

  const model = createDataModel({
    repos: () => repos, log, enqueueCommit,
    ...(options.timers ? { timers: options.timers } : {}),
  });
  const watch = createStageWatch(feedback, hasStage(repos) ? (ops) => repos.unstage(ops) : () => undefined);
  const journal: SaveJournal = createSaveJournal({
    platform: options.journal, clock, sourceId: options.sourceId, ids,
    onSuperseded: (id) => watch.journalGone(id),
    ...(options.timers ? { timers: options.timers } : {}),
  });
  const cleanup = createAttemptCleanup({ model, journal, journalGone: (id) => watch.journalGone(id), log });

  /** Commits one batch, tells the other windows, and remembers what to read back. */
  async function commitWrites(seq: number, writes: readonly WriteOp[], ctx: ApplyContext, typed: readonly TypedEntry[]) {
    if (!repos) throw new Error('commands: this window has no open data source');
    let answer: Awaited<ReturnType<Repos['apply']>>;
    try {
      answer = await repos.apply(writes, ctx);
    } catch (error) {
      // This window's picture of the shares was behind the store's: it reads them again.
      if (isViewOnly(error)) bus.emit('data:changed', { entities: ['share'] });
      throw error;
    }
    const parts = snapshotPartsFor(answer.scope.entities);
    const byTask = taskOnlyReload(writes, answer.scope.taskIds, model.base());
    const scope = (byTask ? null : moveReload(writes, answer.scope, parts))
      ?? { parts, taskIds: byTask ? new Set(answer.scope.taskIds) : null };
    model.rememberScope(seq, scope);
    model.committedTyped(seq, typed);
    const memberships = byTask ? rootInsertMemberships(writes) : [];
    const byId = byIdChangeOf(scope, memberships);
    bus.emit('data:changed', {
      entities: answer.scope.entities, listIds: answer.scope.listIds, taskIds: answer.scope.taskIds, ...(byId ? { byId } : {}),
    });
    return { scope, memberships };
  }

  async function readBack(scope: Parameters<typeof model.reload>[0], memberships: Parameters<typeof model.reload>[1]) {
    try {
      await model.reload(scope, memberships);
    } catch (error) {
      log('[commands] reload after a commit failed; retrying', error);
      model.recompute();
      model.scheduleReloadRetry();
    }
  }

  function fallbackOf(def: AnyCommandDef, args: unknown, input: unknown): { key: string; params?: Params } {
    try {
      return def.error(args, input);
    } catch {
      return { key: 'admin.err.generic' };
    }
  }

  async function run(id: string, args: unknown, opts: RunOptions = {}): Promise<RunOutcome> {
    const def = registry.get(id);
    if (!def) throw new Error(`commands: unknown command ${id}`);
    if (!model.store.getState().loaded) await model.load();
    const input: unknown = def.state(model.snapshot());
    const time = opts.at ?? clock().toISOString();
    let typed: readonly TypedEntry[] = [];
    const fail = (error: unknown): RunOutcome => {
      const fb = feedbackFromError(error, fallbackOf(def, args, input));
      const toastId = opts.quiet || opts.silent ? null
        : feedback.error({ key: fb.key, params: fb.params, details: fb.details, group: `cmd:${id}`, replaces: opts.replaces ?? null });
      return { ok: false, error, cause: fb.cause, toastId };
    };
    let result: CommandResult;
    try {
      result = opts.firstResult ?? def.run(input, args, time, ids);
      typed = def.typed?.(args) ?? [];
    } catch (error) {
      return fail(error);
    }
    let paint = true;
    try {
      if (hasStage(repos)) {
        paint = repos.stage(result.writes, { now: time, origin: 'command', ...(result.commitStamp ? { stamp: result.commitStamp } : {}) });
      }
    } catch (error) {
      const seq = model.nextSeq();
      model.keepTyped(seq, typed);
      model.recompute();
      return fail(error);
    }
    if (isEmpty(result)) return { ok: true, result, slot: undoSlot.current() };
    const undoPlan = typed.length > 0 && opts.firstUndo ? opts.firstUndo : result.undo;
    const seq = model.nextSeq();
    if (paint) {
      model.addLayer(seq, { patches: result.patches, writes: result.writes, now: time });
      model.typedBy(seq, typed);
      model.recompute();
      try {
        opts.onApplied?.(result);
      } catch (error) {
        log('[commands] onApplied threw', error);
      }
    }
    const aheadIds = opts.journalIds ? Promise.resolve([]) : writeAhead(typed);
    const shown = paint && opts.painted ? opts.painted().catch(() => undefined) : null;
    return enqueueCommit(async () => {
      if (shown) await shown;
      return commit({ id, def, args, input, opts, result, typed, undoPlan, seq, time, aheadIds });
    });
  }

  function writeAhead(typed: readonly TypedEntry[]): Promise<string[]> {
    const work = async () => {
      const written: string[] = [];
      for (const entry of typed) written.push(await journal.writeAhead(entry));
      return written;
    };
    const next = writeAheadTail.then(work, work);
    writeAheadTail = next.catch(() => undefined);
    return next;
  }

  interface Attempt {
    id: string;
    def: AnyCommandDef;
    args: unknown;
    input: unknown;
    opts: RunOptions;
    result: CommandResult;
    typed: readonly TypedEntry[];
    undoPlan: UndoPlan | undefined;
    seq: number;
    time: string;
    aheadIds: Promise<string[]>;
  }

  async function commit(a: Attempt): Promise<RunOutcome> {
    let journalIds: string[] = [...(a.opts.journalIds ?? [])];
    let committed: Awaited<ReturnType<typeof commitWrites>>;
    try {
      journalIds = [...journalIds, ...(await a.aheadIds)];
      const stamp = a.result.commitStamp
        ?? (a.result.writes.some((w) => w.kind === 'task.tombstoneSubtree') ? a.time : undefined);
      committed = await commitWrites(a.seq, a.result.writes, { now: a.time, origin: 'command', ...(stamp ? { stamp } : {}) }, a.typed);
    } catch (error) {
      return commitFailed(a, error, journalIds);
    }
    if (a.result.events.length > 0 && repos) {
      try {
        await repos.apply(a.result.events, { now: a.time, origin: 'command' });
      } catch (error) {
        log('[commands] activity events not recorded', error);
      }
    }
    await readBack(committed.scope, committed.memberships);
    await cleanup.release(journalIds);
    if (a.result.writes.length > 0) {
      for (const listener of [...listeners]) {
        try {
          listener(a.id, a.args, a.result);
        } catch (error) {
          log('[commands] onSucceeded listener threw', error);
        }
      }
    }
    return succeeded(a);
  }

  const toastShown = (tid: string | null) => tid !== null && feedback.store.getState().toasts.some((t) => t.id === tid);

  function succeeded(a: Attempt): RunOutcome {
    const replaces = a.opts.replaces ?? null;
    if (a.opts.quiet) {
      if (toastShown(replaces)) feedback.toast({ key: 'common.saved', replaces });
      return { ok: true, result: a.result, slot: undoSlot.current() };
    }
    let slot: UndoSlot | null = undoSlot.current();
    if (a.result.clearsUndoSlot) {
      undoSlot.clear();
      for (const tid of undoToasts.values()) feedback.dismiss(tid);
      undoToasts.clear();
      slot = null;
    } else if (a.undoPlan) {
      slot = undoSlot.set(a.undoPlan, a.time);
    }
    if (slot && a.undoPlan?.labelKey && !a.result.clearsUndoSlot) {
      const mine = slot;
      const icon = a.def.undoIcon?.(a.args);
      const tid = feedback.toast({
        key: a.undoPlan.labelKey, params: a.undoPlan.labelParams, group: 'undo', replaces,
        action: { labelKey: 'common.undo', run: () => void (undoSlot.current()?.id === mine.id ? undo() : undefined) },
        ...(icon ? { icon } : {}),
      });
      undoToasts.clear();
      undoToasts.set(mine.id, tid);
    } else {
      const toast = a.def.toast?.(a.result, a.args);
      if (toast) feedback.toast({ ...toast, replaces: replaces ?? toast.replaces ?? null });
      else if (replaces !== null) feedback.toast({ key: 'common.saved', replaces });
    }
    return { ok: true, result: a.result, slot };
  }

  async function commitFailed(a: Attempt, error: unknown, journalIds: readonly string[]): Promise<RunOutcome> {
    model.dropLayer(a.seq);
    const fb = feedbackFromError(error, fallbackOf(a.def, a.args, a.input));
    if (isRefusal(error)) {
      try {
        await model.reload(fullScope);
      } catch (reloadError) {
        log('[commands] reload after a refused batch failed', reloadError);
      }
      return refusedOutcome(a, error, fb, journalIds);
    }
    model.keepTyped(a.seq, a.typed);
    model.recompute();
    if (a.opts.quiet || a.opts.silent) {
      if (!a.opts.quiet && hasStage(repos)) watch.failed(a.result.writes, null, journalIds, journalIds);
      return { ok: false, error, cause: fb.cause, toastId: a.opts.replaces ?? null };
    }
    const retryOpts = (toastId: string): RunOptions => ({
      replaces: toastId,
      journalIds,
      ...(a.undoPlan ? { firstUndo: a.undoPlan } : {}),
      ...(hasStage(repos) ? { firstResult: a.result } : {}),
    });
    let toastId = '';
    toastId = feedback.error({
      key: fb.key, params: fb.params, details: fb.details, group: `cmd:${a.id}`, replaces: a.opts.replaces ?? null,
      ...(a.opts.noRetry ? {} : {
        retry: () => {
          watch.retaken(a.result.writes);
          void run(a.id, a.args, retryOpts(toastId));
        },
      }),
    });
    const listed = await cleanup.listed();
    const pending = journalIds.filter((jid) => listed === null || listed.has(jid));
    if (hasStage(repos)) watch.failed(a.result.writes, toastId, journalIds, pending);
    for (const jid of pending) {
      journal.scheduleRetry(jid, async () => {
        if (await superseded(a, jid, journalIds, toastId)) return true;
        const outcome = await run(a.id, a.args, { ...retryOpts(toastId), journalIds: [jid], quiet: true });
        // A refusal has already dropped the entry: trying again would fail the same way.
        return outcome.ok || isRefusal(outcome.error);
      });
    }
    return { ok: false, error, cause: fb.cause, toastId };
  }

  /**
   * A newer save of the field, maybe in another window, removed this retry's entry:
   * committing the older value now would overwrite it. Entries are written in the
   * order of the typed values, so the entry's place names its field.
   */
  async function superseded(a: Attempt, jid: string, journalIds: readonly string[], toastId: string): Promise<boolean> {
    const listed = await cleanup.listed();
    if (listed === null || listed.has(jid)) return false;
    const entry = a.typed[journalIds.indexOf(jid)];
    cleanup.dropKept(entry ? [entry] : a.typed);
    watch.journalGone(jid);
    if (!journalIds.some((id) => listed.has(id))) feedback.dismiss(toastId);
    return true;
  }

  /** The store refused the writes: no retry can pass, so the entries go and the conflict shows once. */
  async function refusedOutcome(a: Attempt, error: unknown, fb: ErrorFeedback, journalIds: readonly string[]): Promise<RunOutcome> {
    cleanup.dropKept(a.typed);
    await cleanup.release(journalIds);
    if (a.opts.silent) return { ok: false, error, cause: fb.cause, toastId: null };
    // An editor that took over the failure from its toast shows the read-only state itself.
    if (a.opts.quiet && isViewOnly(error) && !toastShown(a.opts.replaces ?? null)) return { ok: false, error, cause: fb.cause, toastId: null };
    // The user's own retry runs the command anew against what the store holds now.
    const retry = a.opts.noRetry || a.opts.quiet ? {} : { retry: () => void run(a.id, a.args, { replaces: toastId }) };
    const toastId: string = feedback.error({
      key: fb.key, params: fb.params, details: fb.details, group: `cmd:${a.id}`, replaces: a.opts.replaces ?? null, ...retry,
    });
    return { ok: false, error, cause: fb.cause, toastId };
  }

  async function undo(): Promise<UndoOutcome> {
    // The user undoes what the screen shows: a command still committing fills the slot first.
    await commitTail;
    const slot = undoSlot.take();
    if (!slot) return { ok: false, reason: 'empty' };
    const { tasks } = model.snapshot();
    // Through the tasks' index: a bulk undo checks thousands of fields.
    const writes = filterInverse(slot, (entity, id, field) =>
      entity === 'task' ? (tasks[positionOf(tasks, id)] as Record<string, unknown> | undefined)?.[field] : undefined);
    const toastId = undoToasts.get(slot.id) ?? null;
    undoToasts.delete(slot.id);
    if (writes.length === 0) {
      if (toastId !== null) feedback.dismiss(toastId);
      return { ok: true, applied: 0 };
    }
    const now = clock().toISOString();
    let paint = true;
    try {
      if (hasStage(repos)) paint = repos.stage(writes, { now, origin: 'undo' });
    } catch (error) {
      undoSlot.restore(slot);
      feedback.error({ key: 'save.failed', group: 'undo', replaces: toastId });
      return { ok: false, reason: 'failed', error };
    }
    const seq = model.nextSeq();
    if (paint) {
      model.addLayer(seq, { patches: [], writes, now });
      model.recompute();
    }
    return enqueueCommit(async (): Promise<UndoOutcome> => {
      let committed: Awaited<ReturnType<typeof commitWrites>>;
      try {
        committed = await commitWrites(seq, writes, { now, origin: 'undo' }, []);
      } catch (error) {
        model.dropLayer(seq);
        model.recompute();
        undoSlot.restore(slot);
        const fb = feedbackFromError(error, { key: 'save.failed' });
        const failedToast = feedback.error({
          key: fb.key, details: fb.details, group: 'undo', replaces: toastId, retry: () => void undo(),
        });
        if (hasStage(repos) && !isRefusal(error)) watch.failed(writes, failedToast, [], []);
        return { ok: false, reason: 'failed', error };
      }
      await readBack(committed.scope, committed.memberships);
      feedback.toast({ tone: 'info', key: 'toast.undone', group: 'undo', replaces: toastId });
      return { ok: true, applied: writes.length };
    });
  }

  async function flush(): Promise<void> {
    let count = 0;
    for (;;) {
      const tail = commitTail;
      await tail;
      count = await journal.count();
      if (commitTail === tail) break;
    }
    if (model.typedCount() > 0 || count > 0) throw new Error('pending typed text has not committed');
  }

  const commands = {
    run,
    undo,
    flush,
    register: (family: CommandFamily) => registry.register(family),
    has: (id: string) => registry.has(id),
    onSucceeded(listener: SucceededListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    journal,
    dispose(): void {
      model.dispose();
      journal.dispose();
      undoSlot.dispose();
      feedback.dispose();
      watch.dispose();
      registry.clear();
      undoToasts.clear();
    },
  };

  const data = {
    store: model.store,
    readBase: model.readBase,
    snapshot: model.snapshot,
    load: model.load,
    reload: () => model.reload(fullScope),
    refresh: model.refresh,
  };

  return { commands, data, feedback, undoSlot };
}

export type CommandRuntime = ReturnType<typeof createCommandRuntime>;
