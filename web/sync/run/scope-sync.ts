// The sync unit of one scope (the personal channel or one share): its runs,
// connect and the store procedures, all through the store's one sync queue.
import type { ZoneFn } from '../../core/calendar/zone';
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
import type { ReadOnlyNotice, RunContext, SyncLog, SyncProgress, SyncRemote } from './run-context';
import { readMeta, scopeKey, type SyncScope } from './scope-meta';

export type ScopeSyncOptions = {
  readonly origin: string;
  readonly now: () => string;
  readonly scope: SyncScope;
  readonly onProgress?: (progress: SyncProgress) => void;
  /** Called after a pulled page applied changes. */
  readonly broadcast?: () => void;
  /** Called when the server refused this device's writes into a read-only channel. */
  readonly onReadOnly?: (notice: ReadOnlyNotice) => void;
  readonly zone?: ZoneFn;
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
    resetLocal: () => queue.run(() => resetLocal(executor)),
    unbind: () => queue.run(() => unbindScope(executor, scope)),
    lastSyncedAt: () => readMeta(executor, scopeKey('lastSyncedAt', scope)),
  };
}

export type ScopeSync = ReturnType<typeof createScopeSync>;
