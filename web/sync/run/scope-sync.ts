// The sync unit of one scope (the personal channel or one share): its runs,
// connect and the store procedures, all through the store's one sync queue.
import type { SqlExecutor } from '../../store/executor';
import { dropCaptureTriggers, installCaptureTriggers } from '../store/capture-triggers';
import { reconcileScopes } from '../store/reconcile-scopes';
import { rehydrateScope, resetLocal, unbindScope } from '../store/scope-procedures';
import { syncQueueOf } from '../store/sync-queue';
import { enqueue, initScope, pendingCount } from '../store/sync-scope';
import { SyncError } from '../sync-errors';
import type { SyncChange } from '../wire-records';
import { recoverExpiredCursor } from './expired-cursor';
import { readKept, reportKept, type KeptChange, type KeptSet } from './kept-changes';
import { pullScope } from './pull-run';
import { pushOutbox } from './push-run';
import { dropReadOnlyOutbox } from './read-only';
import type { RunContext, SyncLog, SyncRemote } from './run-context';
import { deleteMeta, readMeta, scopeKey } from './scope-meta';

export type ScopeSyncOptions = Pick<RunContext, 'origin' | 'now' | 'scope' | 'onProgress' | 'broadcast' | 'onReadOnly' | 'zone'> & {
  readonly log?: SyncLog;
};

export type SyncRunResult = {
  readonly pushed: number;
  readonly pulled: number;
  readonly recovered: boolean;
  /** Changes of the scope that did not move: pulled ones waiting to apply, local ones not sent. */
  readonly skipped: readonly KeptChange[];
};

/** What a connect hands to its `after` step. */
export type RunContextInfo = Pick<RunContext, 'executor' | 'origin' | 'now' | 'scope' | 'remote'>;

type Tally = { pushed: number; pulled: number };

async function runOnce(ctx: RunContext, kept: KeptSet, tally: Tally): Promise<void> {
  await reconcileScopes(ctx.executor);
  const push = await pushOutbox(ctx, kept);
  tally.pushed += push.pushed;
  if (push.readOnly) await dropReadOnlyOutbox(ctx);
  tally.pulled += await pullScope(ctx, kept);
}

const isExpired = (error: unknown): boolean => error instanceof SyncError && error.kind === 'cursor_expired';

async function runScope(ctx: RunContext): Promise<SyncRunResult> {
  const kept = await readKept(ctx.executor, ctx.scope);
  const tally: Tally = { pushed: 0, pulled: 0 };
  try {
    await runOnce(ctx, kept, tally);
    return { ...tally, recovered: false, skipped: reportKept(kept) };
  } catch (error) {
    if (!isExpired(error)) throw error;
  }
  tally.pushed += await recoverExpiredCursor(ctx, kept);
  await rehydrateScope(ctx.executor, ctx.scope);
  await runOnce(ctx, kept, tally);
  return { ...tally, recovered: true, skipped: reportKept(kept) };
}

const defaultLog: SyncLog = (line, ...details) => console.warn(line, ...details);

export function createScopeSync(executor: SqlExecutor, options: ScopeSyncOptions) {
  const queue = syncQueueOf(executor);
  const { origin, scope } = options;
  const contextOf = (remote: SyncRemote): RunContext => ({ ...options, executor, remote, log: options.log ?? defaultLog });
  return {
    origin,
    scope,
    init: () => initScope(executor, origin),
    installAutoCapture: () => installCaptureTriggers(executor),
    uninstallAutoCapture: () => dropCaptureTriggers(executor),
    enqueue: (changes: readonly SyncChange[]) => enqueue(executor, changes, scope),
    pendingCount: () => pendingCount(executor, scope),
    reconcileScopes: () => queue.run(() => reconcileScopes(executor)),
    sync: (remote: SyncRemote) => queue.run(() => runScope(contextOf(remote))),
    connect: (remote: SyncRemote, after?: (run: RunContextInfo) => Promise<void> | void) =>
      queue.run(async () => {
        await rehydrateScope(executor, scope);
        const ctx = contextOf(remote);
        const result = await runScope(ctx);
        await after?.({ executor, origin, now: options.now, scope, remote });
        return result;
      }),
    resetLocal: () =>
      queue.run(async () => {
        await resetLocal(executor);
        // The rows they name are gone, and the full pull that follows brings every scope back whole.
        await executor.execute("DELETE FROM sync_meta WHERE key LIKE 'keptChanges%' OR key LIKE 'serverWins%'");
      }),
    unbind: () =>
      queue.run(async () => {
        await unbindScope(executor, scope);
        await executor.batch([deleteMeta(scopeKey('keptChanges', scope)), deleteMeta(scopeKey('serverWins', scope))], 'atomic');
      }),
    lastSyncedAt: () => readMeta(executor, scopeKey('lastSyncedAt', scope)),
  };
}

export type ScopeSync = ReturnType<typeof createScopeSync>;
