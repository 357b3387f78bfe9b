// Undoing the window's last command: the inverse writes that still apply,
// painted at once and committed after the commands before them.
import { isRefusal } from '../../core/errors';
import { positionOf } from '../../core/tasks/tree-index';
import { feedbackFromError } from '../error-feedback';
import type { UndoOutcome } from '../run-types';
import type { WriteOp } from '../store-shapes';
import { filterInverse, type UndoSlot } from '../undo-slot';
import { commitWrites, readBack } from './commit-writes';
import { hasStage, type RuntimeContext } from './runtime-context';

export async function undoLast(rt: RuntimeContext): Promise<UndoOutcome> {
  const { model, feedback, repos } = rt;
  // The user undoes what the screen shows: a command still committing fills the slot first.
  await rt.commits.tail;
  const slot = rt.undoSlot.take();
  if (!slot) return { ok: false, reason: 'empty' };
  const { tasks } = model.snapshot();
  // Through the tasks' index: a bulk undo checks thousands of fields.
  const writes = filterInverse(slot, (entity, id, field) =>
    entity === 'task' ? (tasks[positionOf(tasks, id)] as Record<string, unknown> | undefined)?.[field] : undefined);
  const toastId = rt.undoToasts.get(slot.id) ?? null;
  rt.undoToasts.delete(slot.id);
  if (writes.length === 0) {
    if (toastId !== null) feedback.dismiss(toastId);
    return { ok: true, applied: 0 };
  }
  const now = rt.clock().toISOString();
  let paint = true;
  try {
    if (hasStage(repos)) paint = repos.stage(writes, { now, origin: 'undo' });
  } catch (error) {
    rt.undoSlot.restore(slot);
    feedback.error({ key: 'save.failed', group: 'undo', replaces: toastId });
    return { ok: false, reason: 'failed', error };
  }
  const seq = model.nextSeq();
  if (paint) {
    model.addLayer(seq, { patches: [], writes, now });
    model.recompute();
  }
  return rt.commits.enqueue(() => commitUndo(rt, { slot, writes, seq, now, toastId }));
}

type UndoRun = { slot: UndoSlot; writes: WriteOp[]; seq: number; now: string; toastId: string | null };

async function commitUndo(rt: RuntimeContext, { slot, writes, seq, now, toastId }: UndoRun): Promise<UndoOutcome> {
  let committed: Awaited<ReturnType<typeof commitWrites>>;
  try {
    committed = await commitWrites(rt, seq, writes, { now, origin: 'undo' }, []);
  } catch (error) {
    rt.model.dropLayer(seq);
    rt.model.recompute();
    rt.undoSlot.restore(slot);
    const fb = feedbackFromError(error, { key: 'save.failed' });
    const failedToast = rt.feedback.error({
      key: fb.key, details: fb.details, group: 'undo', replaces: toastId, retry: () => void rt.undo(),
    });
    if (hasStage(rt.repos) && !isRefusal(error)) rt.watch.failed(writes, failedToast, [], []);
    return { ok: false, reason: 'failed', error };
  }
  await readBack(rt, committed);
  rt.feedback.toast({ tone: 'info', key: 'toast.undone', group: 'undo', replaces: toastId });
  return { ok: true, applied: writes.length };
}
