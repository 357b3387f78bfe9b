// A batch the store did not take: a refusal drops the entries and shows once;
// any other failure keeps what was typed, offers a retry and retries quietly.
import { isRefusal, isViewOnly } from '../../core/errors';
import { feedbackFromError, type ErrorFeedback } from '../error-feedback';
import type { RunOptions, RunOutcome } from '../run-types';
import { fullScope } from '../snapshot';
import { fallbackOf, toastShown, type Attempt } from './attempt';
import { hasStage, type RuntimeContext } from './runtime-context';

export async function commitFailed(rt: RuntimeContext, a: Attempt, error: unknown, journalIds: readonly string[]): Promise<RunOutcome> {
  const { model } = rt;
  model.dropLayer(a.seq);
  const fb = feedbackFromError(error, fallbackOf(a.def, a.args, a.input));
  if (isRefusal(error)) {
    try {
      await model.reload(fullScope);
    } catch (reloadError) {
      rt.log('[commands] reload after a refused batch failed', reloadError);
    }
    return refusedOutcome(rt, a, error, fb, journalIds);
  }
  model.keepTyped(a.seq, a.typed);
  model.recompute();
  if (a.opts.quiet || a.opts.silent) {
    if (!a.opts.quiet && hasStage(rt.repos)) rt.watch.failed(a.result.writes, null, journalIds, journalIds);
    return { ok: false, error, cause: fb.cause, toastId: a.opts.replaces ?? null };
  }
  const toastId = showRetry(rt, a, fb, journalIds);
  const listed = await rt.cleanup.listed();
  const pending = journalIds.filter((jid) => listed === null || listed.has(jid));
  if (hasStage(rt.repos)) rt.watch.failed(a.result.writes, toastId, journalIds, pending);
  for (const jid of pending) scheduleQuietRetry(rt, a, jid, journalIds, toastId);
  return { ok: false, error, cause: fb.cause, toastId };
}

const retryOptions = (rt: RuntimeContext, a: Attempt, journalIds: readonly string[], toastId: string): RunOptions => ({
  replaces: toastId,
  journalIds,
  ...(a.undoPlan ? { firstUndo: a.undoPlan } : {}),
  ...(hasStage(rt.repos) ? { firstResult: a.result } : {}),
});

/** The error toast, with a retry that runs the same result again unless the command forbids it. */
function showRetry(rt: RuntimeContext, a: Attempt, fb: ErrorFeedback, journalIds: readonly string[]): string {
  let toastId = '';
  toastId = rt.feedback.error({
    key: fb.key, params: fb.params, details: fb.details, group: `cmd:${a.id}`, replaces: a.opts.replaces ?? null,
    ...(a.opts.noRetry ? {} : {
      retry: () => {
        rt.watch.retaken(a.result.writes);
        void rt.run(a.id, a.args, retryOptions(rt, a, journalIds, toastId));
      },
    }),
  });
  return toastId;
}

function scheduleQuietRetry(rt: RuntimeContext, a: Attempt, jid: string, journalIds: readonly string[], toastId: string): void {
  rt.journal.scheduleRetry(jid, async () => {
    if (await superseded(rt, a, jid, journalIds, toastId)) return true;
    const outcome = await rt.run(a.id, a.args, { ...retryOptions(rt, a, journalIds, toastId), journalIds: [jid], quiet: true });
    // A refusal has already dropped the entry: trying again would fail the same way.
    return outcome.ok || isRefusal(outcome.error);
  });
}

/**
 * A newer save of the field, maybe in another window, removed this retry's entry:
 * committing the older value now would overwrite it. Entries are written in the
 * order of the typed values, so the entry's place names its field.
 */
async function superseded(rt: RuntimeContext, a: Attempt, jid: string, journalIds: readonly string[], toastId: string): Promise<boolean> {
  const listed = await rt.cleanup.listed();
  if (listed === null || listed.has(jid)) return false;
  const entry = a.typed[journalIds.indexOf(jid)];
  rt.cleanup.dropKept(entry ? [entry] : a.typed);
  rt.watch.journalGone(jid);
  if (!journalIds.some((id) => listed.has(id))) rt.feedback.dismiss(toastId);
  return true;
}

/** The store refused the writes: no retry can pass, so the entries go and the conflict shows once. */
async function refusedOutcome(
  rt: RuntimeContext, a: Attempt, error: unknown, fb: ErrorFeedback, journalIds: readonly string[],
): Promise<RunOutcome> {
  rt.cleanup.dropKept(a.typed);
  await rt.cleanup.release(journalIds);
  if (a.opts.silent) return { ok: false, error, cause: fb.cause, toastId: null };
  // An editor that took over the failure from its toast shows the read-only state itself.
  if (a.opts.quiet && isViewOnly(error) && !toastShown(rt, a.opts.replaces ?? null)) return { ok: false, error, cause: fb.cause, toastId: null };
  // The user's own retry runs the command anew against what the store holds now.
  const retry = a.opts.noRetry || a.opts.quiet ? {} : { retry: () => void rt.run(a.id, a.args, { replaces: toastId }) };
  const toastId: string = rt.feedback.error({
    key: fb.key, params: fb.params, details: fb.details, group: `cmd:${a.id}`, replaces: a.opts.replaces ?? null, ...retry,
  });
  return { ok: false, error, cause: fb.cause, toastId };
}
