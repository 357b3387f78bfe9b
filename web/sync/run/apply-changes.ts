// Applying server changes to a store: one change per row, parents before
// children, each change in its own savepoint so a refused row stays alone,
// and the capture triggers muted for the whole batch.
import { entityRegistry, entitySpec } from '../../core/records/entity-registry';
import type { ZoneFn } from '../../core/calendar/zone';
import type { SqlExecutor, Statement } from '../../store/executor';
import type { SyncChange } from '../wire-records';
import { changeStatements, queueStatement } from './change-statements';
import { convertLegacyTask } from './legacy-task';
import { mergeLww } from './merge-lww';

export type ApplyOptions = {
  readonly origin: string;
  /** Ignore changes this store made itself; default true. */
  readonly filterOwnOrigin?: boolean;
  readonly shareId?: string | null;
  /** Also queue each applied change in the outbox of this scope. */
  readonly queue?: { readonly scope: string | null };
  /** Run after the changes, in the same batch; its failure fails the apply. */
  readonly after?: readonly Statement[];
  readonly zone?: ZoneFn;
  /** Rows (by `changeKey`) whose server value replaces the stored one whatever its time. */
  readonly serverWins?: ReadonlySet<string>;
  readonly log?: (line: string, ...details: unknown[]) => void;
};

export type SkippedChange = { readonly entity: string; readonly id: string; readonly error: string };
export type ApplyResult = { readonly applied: number; readonly ignored: number; readonly skipped: readonly SkippedChange[] };

export const changeKey = (change: { readonly entity: string; readonly id: string }): string => `${change.entity}\u0000${change.id}`;

const APPLYING_ON: Statement = { sql: 'UPDATE sync_ctl SET applying = 1 WHERE id = 1' };
const APPLYING_OFF: Statement = { sql: 'UPDATE sync_ctl SET applying = 0 WHERE id = 1' };

const stampedPut = (c: SyncChange): boolean => c.op === 'put' && c.updatedAt !== '' && entitySpec(c.entity)?.hasUpdatedAt === true;

/** One change per (entity, id): the later one, unless both are stamped puts and the later one loses by time. */
export function coalesceChanges(changes: readonly SyncChange[]): SyncChange[] {
  const kept = new Map<string, SyncChange>();
  for (const change of changes) {
    const key = changeKey(change);
    const current = kept.get(key);
    if (current && stampedPut(current) && stampedPut(change) && !mergeLww(current, change)) continue;
    kept.delete(key);
    kept.set(key, change);
  }
  return [...kept.values()];
}

const position = new Map(entityRegistry.map((e, i) => [e.entity, i]));

/** Puts first in registry order, then deletes in reverse registry order; unknown entities last in each. */
export function orderChanges(changes: readonly SyncChange[]): SyncChange[] {
  const unknown = entityRegistry.length;
  const rank = (c: SyncChange): number => {
    const at = position.get(c.entity);
    if (c.op === 'put') return at ?? unknown;
    return unknown + 1 + (at === undefined ? unknown : unknown - 1 - at);
  };
  return changes.map((c, i) => ({ c, i, r: rank(c) })).sort((a, b) => a.r - b.r || a.i - b.i).map((x) => x.c);
}

type Planned = { readonly statements: Statement[]; readonly groups: Map<number, SyncChange>; ignored: number; readonly refused: SkippedChange[] };

function plan(changes: readonly SyncChange[], options: ApplyOptions): Planned {
  const filterOwn = options.filterOwnOrigin ?? true;
  const planned: Planned = { statements: [{ ...APPLYING_ON, group: 0 }], groups: new Map(), ignored: 0, refused: [] };
  let group = 0;
  for (const incoming of orderChanges(coalesceChanges(changes))) {
    if (filterOwn && incoming.origin === options.origin) {
      planned.ignored += 1;
      continue;
    }
    let change: SyncChange;
    try {
      change = convertLegacyTask(incoming, options.zone);
    } catch (error) {
      // An unreadable old due value is one bad row, not a reason to stop the channel.
      planned.refused.push({ entity: incoming.entity, id: incoming.id, error: String(error instanceof Error ? error.message : error) });
      continue;
    }
    const own = changeStatements(change, { shareId: options.shareId, serverWins: options.serverWins?.has(changeKey(change)) });
    if (own.length === 0) {
      planned.ignored += 1;
      continue;
    }
    if (options.queue) own.push(queueStatement(incoming, options.queue.scope));
    group += 1;
    planned.groups.set(group, incoming);
    for (const s of own) planned.statements.push({ ...s, group });
  }
  if (options.after && options.after.length > 0) {
    group += 1;
    for (const s of options.after) planned.statements.push({ ...s, group });
  }
  planned.statements.push({ ...APPLYING_OFF, group: group + 1 });
  return planned;
}

const defaultLog = (line: string, ...details: unknown[]) => console.warn(line, ...details);

/** Applies server changes by last writer; a change SQLite refuses is skipped alone and reported. */
export async function applyChanges(executor: SqlExecutor, changes: readonly SyncChange[], options: ApplyOptions): Promise<ApplyResult> {
  const log = options.log ?? defaultLog;
  const planned = plan(changes, options);
  const skipped: SkippedChange[] = [...planned.refused];
  for (const s of planned.refused) log('[sync] skipped unappliable', s.entity, s.id, s.error);
  if (planned.groups.size === 0 && !(options.after && options.after.length > 0)) {
    return { applied: 0, ignored: planned.ignored, skipped };
  }
  const result = await executor.batch(planned.statements, 'resilient');
  let failedChanges = 0;
  for (const failed of result.failedGroups) {
    const change = planned.groups.get(failed.group);
    if (!change) throw new Error(`[sync] apply bookkeeping failed: ${failed.error}`);
    failedChanges += 1;
    log('[sync] skipped unappliable', change.entity, change.id, failed.error);
    skipped.push({ entity: change.entity, id: change.id, error: failed.error });
  }
  return { applied: planned.groups.size - failedChanges, ignored: planned.ignored, skipped };
}
