// A channel this device may only read refused its writes: they are dropped
// from the outbox, and the rows come back from the server as the server has
// them, whatever their local time, so the device shows what others see.
import type { RunContext } from './run-context';
import { serverWinsKey, readServerWins } from './pull-run';
import { changeKey } from './apply-changes';
import { deleteMeta, scopeKey, setMeta } from './scope-meta';

export async function dropReadOnlyOutbox(ctx: RunContext): Promise<void> {
  ctx.log('[sync] read-only channel, dropping its outbox', ctx.scope);
  const rows = await ctx.executor.select('SELECT DISTINCT entity, id FROM sync_outbox WHERE share_id IS $1', [ctx.scope]);
  const wins = await readServerWins(ctx);
  for (const r of rows) wins.add(changeKey({ entity: String(r.entity), id: String(r.id) }));
  await ctx.executor.batch(
    [
      { sql: 'DELETE FROM sync_outbox WHERE share_id IS $1', params: [ctx.scope] },
      setMeta(serverWinsKey(ctx.scope), JSON.stringify([...wins])),
      // Without a cursor the next pull is a full one, which brings those rows back.
      deleteMeta(scopeKey('cursor', ctx.scope)),
    ],
    'atomic',
  );
  ctx.onReadOnly?.({ scope: ctx.scope, dropped: rows.length, messageKey: 'save.readOnlyNow' });
}
