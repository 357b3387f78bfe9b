// Committing a run's writes, then its activity events, the read-back, the
// listeners, and the undo toast or the command's own message.
import type { RunOutcome } from '../run-types';
import type { UndoSlot } from '../undo-slot';
import { toastShown, type Attempt } from './attempt';
import { commitFailed } from './commit-failure';
import { commitWrites, readBack, type Committed } from './commit-writes';
import type { RuntimeContext } from './runtime-context';

export async function commitAttempt(rt: RuntimeContext, a: Attempt): Promise<RunOutcome> {
  let journalIds: string[] = [...(a.opts.journalIds ?? [])];
  let committed: Committed;
  try {
    journalIds = [...journalIds, ...(await a.aheadIds)];
    const stamp = a.result.commitStamp
      ?? (a.result.writes.some((w) => w.kind === 'task.tombstoneSubtree') ? a.time : undefined);
    committed = await commitWrites(rt, a.seq, a.result.writes, { now: a.time, origin: 'command', ...(stamp ? { stamp } : {}) }, a.typed);
  } catch (error) {
    return commitFailed(rt, a, error, journalIds);
  }
  if (a.result.events.length > 0 && rt.repos) {
    try {
      await rt.repos.apply(a.result.events, { now: a.time, origin: 'command' });
    } catch (error) {
      rt.log('[commands] activity events not recorded', error);
    }
  }
  await readBack(rt, committed);
  await rt.cleanup.release(journalIds);
  if (a.result.writes.length > 0) tellListeners(rt, a);
  return succeeded(rt, a);
}

function tellListeners(rt: RuntimeContext, a: Attempt): void {
  for (const listener of [...rt.listeners]) {
    try {
      listener(a.id, a.args, a.result);
    } catch (error) {
      rt.log('[commands] onSucceeded listener threw', error);
    }
  }
}

function succeeded(rt: RuntimeContext, a: Attempt): RunOutcome {
  const { feedback, undoSlot, undoToasts } = rt;
  const replaces = a.opts.replaces ?? null;
  if (a.opts.quiet) {
    if (toastShown(rt, replaces)) feedback.toast({ key: 'common.saved', replaces });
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
      action: { labelKey: 'common.undo', run: () => void (undoSlot.current()?.id === mine.id ? rt.undo() : undefined) },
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
