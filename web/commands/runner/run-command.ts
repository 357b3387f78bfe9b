// Running one command: its result painted at once, its typed values written
// ahead to the journal, its writes queued to commit after the ones before.
import type { CommandResult, TypedEntry } from '../definitions';
import { feedbackFromError } from '../error-feedback';
import type { RunOptions, RunOutcome } from '../run-types';
import { fallbackOf } from './attempt';
import { commitAttempt } from './commit-attempt';
import { hasStage, type RuntimeContext } from './runtime-context';

const isEmpty = (r: CommandResult) => r.writes.length === 0 && r.events.length === 0 && r.patches.length === 0;

export async function runCommand(rt: RuntimeContext, id: string, args: unknown, opts: RunOptions = {}): Promise<RunOutcome> {
  const { model, repos, feedback } = rt;
  const def = rt.registry.get(id);
  if (!def) throw new Error(`commands: unknown command ${id}`);
  if (!model.store.getState().loaded) await model.load();
  const input: unknown = def.state(model.snapshot());
  const time = opts.at ?? rt.clock().toISOString();
  let typed: readonly TypedEntry[] = [];
  const fail = (error: unknown): RunOutcome => {
    const fb = feedbackFromError(error, fallbackOf(def, args, input));
    const toastId = opts.quiet || opts.silent ? null
      : feedback.error({ key: fb.key, params: fb.params, details: fb.details, group: `cmd:${id}`, replaces: opts.replaces ?? null });
    return { ok: false, error, cause: fb.cause, toastId };
  };
  let result: CommandResult;
  try {
    result = opts.firstResult ?? def.run(input, args, time, rt.ids);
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
  if (isEmpty(result)) return { ok: true, result, slot: rt.undoSlot.current() };
  const undoPlan = typed.length > 0 && opts.firstUndo ? opts.firstUndo : result.undo;
  const seq = model.nextSeq();
  if (paint) paintResult(rt, seq, result, typed, time, opts);
  const aheadIds = opts.journalIds ? Promise.resolve([]) : writeAhead(rt, typed);
  const shown = paint && opts.painted ? opts.painted().catch(() => undefined) : null;
  return rt.commits.enqueue(async () => {
    if (shown) await shown;
    return commitAttempt(rt, { id, def, args, input, opts, result, typed, undoPlan, seq, time, aheadIds });
  });
}

function paintResult(rt: RuntimeContext, seq: number, result: CommandResult, typed: readonly TypedEntry[], time: string, opts: RunOptions) {
  rt.model.addLayer(seq, { patches: result.patches, writes: result.writes, now: time });
  rt.model.typedBy(seq, typed);
  rt.model.recompute();
  try {
    opts.onApplied?.(result);
  } catch (error) {
    rt.log('[commands] onApplied threw', error);
  }
}

/** Writes the typed values to the journal, one run after another; answers their entry ids. */
function writeAhead(rt: RuntimeContext, typed: readonly TypedEntry[]): Promise<string[]> {
  return rt.writesAhead.enqueue(async () => {
    const written: string[] = [];
    for (const entry of typed) written.push(await rt.journal.writeAhead(entry));
    return written;
  });
}
