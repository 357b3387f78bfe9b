// Sending a scope's outbox: chunks in capture order, each within the request
// budget; only what the server took is deleted. A row that can never be sent
// (data that is not JSON, a body over the server's cap) is set aside and
// reported instead of holding up every row behind it.
import { K } from '../../core/k';
import { isPlainObject } from '../../core/records/fields';
import { joinEntities } from '../../core/records/entity-registry';
import type { Statement } from '../../store/executor';
import { SyncError } from '../sync-errors';
import { syncBodyCaps } from '../sync-limits';
import { normaliseChangeInstants, type SyncChange } from '../wire-records';
import { forget, keep, writeKept, type KeptSet } from './kept-changes';
import type { RunContext } from './run-context';

/** Three quarters of the server's body cap: room for what the server counts that we do not. */
export const pushByteBudget = (syncBodyCaps.syncPush / 4) * 3;
const EMPTY_BODY_BYTES = '{"changes":[]}'.length;

export type OutboxFilter = 'all' | 'joinDeletes';

type OutboxRow = { readonly seq: number; readonly change: SyncChange; readonly bytes: number };
type AsideRow = { readonly seq: number; readonly entity: string; readonly id: string; readonly error: string };

const WHERE: Record<OutboxFilter, string> = {
  all: 'share_id IS $1',
  joinDeletes: "share_id IS $1 AND op = 'delete' AND entity IN (SELECT value FROM json_each($2))",
};
const filterParams = (filter: OutboxFilter) => (filter === 'all' ? [] : [JSON.stringify(joinEntities)]);

const encoder = new TextEncoder();
const bytesOf = (change: SyncChange): number => encoder.encode(JSON.stringify(normaliseChangeInstants(change))).byteLength;

function readRow(row: Record<string, unknown>): OutboxRow | AsideRow {
  const seq = Number(row.seq);
  const entity = String(row.entity);
  const id = String(row.id);
  const aside = (error: string): AsideRow => ({ seq, entity, id, error });
  if (row.op !== 'put' && row.op !== 'delete') return aside('unknown op');
  let data: Record<string, unknown> | null = null;
  if (row.op === 'put') {
    try {
      const parsed: unknown = JSON.parse(String(row.data));
      if (!isPlainObject(parsed)) return aside('data is not a JSON object');
      data = parsed;
    } catch {
      return aside('data is not JSON');
    }
  }
  const change: SyncChange = { entity, id, op: row.op, data, updatedAt: String(row.updated_at ?? ''), origin: String(row.origin) };
  const bytes = bytesOf(change);
  if (EMPTY_BODY_BYTES + bytes > syncBodyCaps.syncPush) return aside('body_too_large');
  return { seq, change, bytes };
}

/** The leading rows that fit the byte budget; always at least one. */
export function trimToBudget<T extends { readonly bytes: number }>(rows: readonly T[], budget = pushByteBudget): T[] {
  let size = EMPTY_BODY_BYTES;
  const kept: T[] = [];
  for (const row of rows) {
    size += row.bytes + (kept.length > 0 ? 1 : 0);
    if (size > budget && kept.length > 0) break;
    kept.push(row);
  }
  return kept;
}

const deleteSeqs = (ctx: RunContext, seqs: readonly number[]): Statement => ({
  sql: 'DELETE FROM sync_outbox WHERE share_id IS $1 AND seq IN (SELECT value FROM json_each($2))',
  params: [ctx.scope, JSON.stringify(seqs)],
});

async function setAside(ctx: RunContext, kept: KeptSet, rows: readonly AsideRow[]): Promise<void> {
  for (const r of rows) {
    ctx.log('[sync] outbox row set aside', r.entity, r.id, r.error);
    keep(kept, { side: 'out', entity: r.entity, id: r.id, error: r.error });
  }
  await ctx.executor.batch([deleteSeqs(ctx, rows.map((r) => r.seq)), writeKept(kept, ctx.scope)], 'atomic');
}

const isTooLarge = (error: unknown): boolean => error instanceof SyncError && 'status' in error && error.status === 413;

export type PushOutcome = { readonly pushed: number; readonly readOnly: boolean };

async function countRows(ctx: RunContext, filter: OutboxFilter): Promise<number> {
  const rows = await ctx.executor.select(`SELECT COUNT(*) AS n FROM sync_outbox WHERE ${WHERE[filter]}`, [ctx.scope, ...filterParams(filter)]);
  return Number(rows[0]?.n ?? 0);
}

/** Pushes the scope's outbox (or only its join deletes); a "read_only" refusal ends it with `readOnly` set. */
export async function pushOutbox(ctx: RunContext, kept: KeptSet, filter: OutboxFilter = 'all'): Promise<PushOutcome> {
  const total = await countRows(ctx, filter);
  let pushed = 0;
  let limit = K.syncPushChunk;
  for (;;) {
    const sql = `SELECT seq, entity, id, op, data, updated_at, origin FROM sync_outbox WHERE ${WHERE[filter]} ORDER BY seq LIMIT ${limit}`;
    const read = (await ctx.executor.select(sql, [ctx.scope, ...filterParams(filter)])).map(readRow);
    if (read.length === 0) return { pushed, readOnly: false };
    const aside = read.filter((r): r is AsideRow => 'error' in r);
    if (aside.length > 0) await setAside(ctx, kept, aside);
    const chunk = trimToBudget(read.filter((r): r is OutboxRow => 'change' in r));
    if (chunk.length === 0) continue;
    try {
      await ctx.remote.push(chunk.map((r) => r.change));
    } catch (error) {
      if (error instanceof SyncError && error.kind === 'read_only') return { pushed, readOnly: true };
      if (!isTooLarge(error)) throw error;
      // The server counts the body its own way: halve the chunk, and a single refused row is set aside.
      const [only] = chunk;
      if (chunk.length > 1 || !only) limit = Math.ceil(chunk.length / 2);
      else await setAside(ctx, kept, [{ seq: only.seq, entity: only.change.entity, id: only.change.id, error: 'body_too_large' }]);
      continue;
    }
    // A row sent now replaces whatever of it was set aside before.
    const superseded = chunk.filter((r) => forget(kept, 'out', r.change)).length > 0;
    const done = [deleteSeqs(ctx, chunk.map((r) => r.seq))];
    await ctx.executor.batch(superseded ? [...done, writeKept(kept, ctx.scope)] : done, 'atomic');
    pushed += chunk.length;
    limit = K.syncPushChunk;
    ctx.onProgress?.({ phase: 'push', done: pushed, total: Math.max(total, pushed) });
  }
}
