// Pulling a scope: pages after its cursor, each applied by last writer, then
// the new cursor written together with what the page left unapplied; then
// the changes kept from earlier pulls are tried again.
import { K } from '../../core/k';
import { ParseError } from '../sync-errors';
import type { SyncChange } from '../wire-records';
import { applyChanges, changeKey, coalesceChanges, type ApplyResult } from './apply-changes';
import { forget, keep, writeKept, type KeptSet } from './kept-changes';
import type { RunContext } from './run-context';
import { deleteMeta, readCount, readCursor, readMeta, readMetaJson, scopeKey, setMeta } from './scope-meta';

/** The rows whose server value must replace the local one (dropped writes of a read-only channel). */
export const serverWinsKey = (scope: string | null) => scopeKey('serverWins', scope);

const readKeys = (value: unknown): string[] | null => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : null);

export async function readServerWins(ctx: RunContext): Promise<Set<string>> {
  return new Set(await readMetaJson(ctx.executor, serverWinsKey(ctx.scope), readKeys, []));
}

type PullPlan = { readonly cursor: number; readonly full: boolean; readonly epoch: number };

async function planPull(ctx: RunContext): Promise<PullPlan> {
  const cursor = await readCursor(ctx.executor, ctx.scope);
  const epoch = readCount(await readMeta(ctx.executor, 'rehydrateEpoch'));
  const done = readCount(await readMeta(ctx.executor, scopeKey('rehydratedEpoch', ctx.scope)));
  // Without a cursor this store has nothing of the channel yet: its own earlier rows must come back too.
  return { cursor, epoch, full: cursor === 0 || epoch > done };
}

/** Records what a page did to the kept set: refused changes are kept, any other change of a kept row replaces it. */
function notePage(kept: KeptSet, changes: readonly SyncChange[], result: ApplyResult): boolean {
  const refused = new Map(result.skipped.map((s) => [changeKey(s), s.error]));
  let touched = false;
  for (const change of coalesceChanges(changes)) {
    const error = refused.get(changeKey(change));
    if (error === undefined) touched = forget(kept, 'in', change) || touched;
    else {
      keep(kept, { side: 'in', entity: change.entity, id: change.id, error, change });
      touched = true;
    }
  }
  return touched;
}

async function retryKept(ctx: RunContext, kept: KeptSet, serverWins: ReadonlySet<string>): Promise<ApplyResult | null> {
  const waiting = [...kept.values()].flatMap((k) => (k.side === 'in' && k.change ? [k.change] : []));
  if (waiting.length === 0) return null;
  const result = await applyChanges(ctx.executor, waiting, {
    origin: ctx.origin, filterOwnOrigin: false, shareId: ctx.scope, zone: ctx.zone, serverWins, log: ctx.log,
  });
  notePage(kept, waiting, result);
  return result;
}

/** Pulls every page after the scope's cursor; answers the number of changes received. */
export async function pullScope(ctx: RunContext, kept: KeptSet): Promise<number> {
  const plan = await planPull(ctx);
  const serverWins = await readServerWins(ctx);
  let cursor = plan.cursor;
  let pulled = 0;
  for (let more = true; more; ) {
    const page = await ctx.remote.pull(cursor, K.serverPushCap);
    // A page that promises more from where it started would be asked for forever.
    if (page.hasMore && page.seq <= cursor) throw new ParseError('seq');
    const result = await applyChanges(ctx.executor, page.changes, {
      origin: ctx.origin, filterOwnOrigin: !plan.full, shareId: ctx.scope, zone: ctx.zone, serverWins, log: ctx.log,
    });
    // The cursor passes a refused change only with the record that keeps it; a page applied twice changes nothing.
    const moved = setMeta(scopeKey('cursor', ctx.scope), String(page.seq));
    await ctx.executor.batch(notePage(kept, page.changes, result) ? [writeKept(kept, ctx.scope), moved] : [moved], 'atomic');
    cursor = page.seq;
    pulled += page.changes.length;
    if (result.applied > 0 || plan.full) ctx.broadcast?.();
    ctx.onProgress?.({ phase: 'apply', done: pulled, total: pulled });
    more = page.hasMore;
  }
  const retried = await retryKept(ctx, kept, serverWins);
  if (retried && retried.applied > 0) ctx.broadcast?.();
  await ctx.executor.batch(
    [
      setMeta(scopeKey('lastSyncedAt', ctx.scope), ctx.now()),
      ...(plan.full ? [setMeta(scopeKey('rehydratedEpoch', ctx.scope), String(plan.epoch)), deleteMeta(serverWinsKey(ctx.scope))] : []),
      ...(retried ? [writeKept(kept, ctx.scope)] : []),
    ],
    'atomic',
  );
  return pulled;
}
