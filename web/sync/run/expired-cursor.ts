// Recovery from an expired cursor: the server no longer holds the changes
// after it, so apply its deletion records, send the join deletes a rehydrate
// would lose, and queue the whole scope again.
import { K } from '../../core/k';
import type { DeletionRecord } from '../wire-records';
import { applyDeletionRecords } from './deletion-records';
import type { KeptSet } from './kept-changes';
import { pushOutbox } from './push-run';
import type { RunContext } from './run-context';
import { readCursor } from './scope-meta';

async function fetchDeletions(ctx: RunContext): Promise<DeletionRecord[]> {
  const records: DeletionRecord[] = [];
  let since = await readCursor(ctx.executor, ctx.scope);
  for (;;) {
    const page = await ctx.remote.deletions(since, K.syncPushChunk);
    records.push(...page.records);
    // A page that does not move on would ask for itself forever.
    if (page.next === null || page.next <= since) return records;
    since = page.next;
  }
}

/** Everything before the rehydrate; answers the join deletes pushed. */
export async function recoverExpiredCursor(ctx: RunContext, kept: KeptSet): Promise<number> {
  const records = await fetchDeletions(ctx);
  await applyDeletionRecords(ctx.executor, records, ctx.log);
  const { pushed } = await pushOutbox(ctx, kept, 'joinDeletes');
  return pushed;
}
