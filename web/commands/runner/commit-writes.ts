// One batch to the store, the other windows told, and the touched rows read back.
import { isViewOnly } from '../../core/errors';
import { byIdChangeOf } from '../by-id-change';
import type { DataModel } from '../data-model';
import type { TypedEntry } from '../definitions';
import { moveReload, rootInsertMemberships, snapshotPartsFor, taskOnlyReload } from '../snapshot';
import type { ApplyContext, WriteOp } from '../store-shapes';
import type { RuntimeContext } from './runtime-context';

export type Committed = {
  readonly scope: Parameters<DataModel['reload']>[0];
  readonly memberships: Parameters<DataModel['reload']>[1];
};

/** Commits one batch, tells the other windows, and remembers what to read back. */
export async function commitWrites(
  rt: RuntimeContext, seq: number, writes: readonly WriteOp[], ctx: ApplyContext, typed: readonly TypedEntry[],
): Promise<Committed> {
  const { repos, model, bus } = rt;
  if (!repos) throw new Error('commands: this window has no open data source');
  let answer: Awaited<ReturnType<typeof repos.apply>>;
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

/** Reads the committed rows back; a failed read recomputes from what is held and tries again later. */
export async function readBack(rt: RuntimeContext, { scope, memberships }: Committed): Promise<void> {
  try {
    await rt.model.reload(scope, memberships);
  } catch (error) {
    rt.log('[commands] reload after a commit failed; retrying', error);
    rt.model.recompute();
    rt.model.scheduleReloadRetry();
  }
}
