// Folding commits into the base: reloads run one at a time, a failed one is
// retried later on the commit queue, and another window's commit is read back.
import type { Membership } from '../../core/records/records';
import { byIdReloadOf, type ByIdChange } from '../by-id-change';
import { retryDelaySec } from '../save-journal';
import { fullScope, reloadSnapshot, snapshotPartsFor, withMemberships, type ReloadScope } from '../snapshot';
import type { ModelState } from './model-state';
import { recompute } from './recompute';
import { covers } from './scope-covers';

export function stopRetry(m: ModelState): void {
  if (m.retryTimer !== null) m.deps.timers.clearTimeout(m.retryTimer);
  m.retryTimer = null;
}

async function reloadNow(m: ModelState, scope: ReloadScope, memberships: readonly Membership[]): Promise<void> {
  const repos = m.deps.repos();
  if (!repos) throw new Error('commands: this window has no open data source');
  const covered = [...m.scopes].filter(([, s]) => covers(scope, s)).map(([seq]) => seq);
  const parts = new Set(scope.parts);
  if (scope.taskIds !== null && scope.listIds === undefined) parts.delete('memberships');
  const shown = () => m.store.getState().snapshot;
  m.base = withMemberships(await reloadSnapshot(repos, m.base, parts, scope.taskIds, scope.listIds, scope.linkTaskIds, shown), memberships);
  for (const seq of covered) {
    m.layers.delete(seq);
    m.scopes.delete(seq);
  }
  if (m.scopes.size === 0) {
    stopRetry(m);
    m.retryAttempt = 0;
  }
  recompute(m, true, scope.parts.size === 0);
}

export function reload(m: ModelState, scope: ReloadScope, memberships: readonly Membership[] = []): Promise<void> {
  const run = () => reloadNow(m, scope, memberships);
  const next = m.reloadTail.then(run, run);
  m.reloadTail = next.catch(() => undefined);
  return next;
}

export function scheduleReloadRetry(m: ModelState): void {
  if (m.retryTimer !== null || m.disposed) return;
  m.retryTimer = m.deps.timers.setTimeout(() => {
    m.retryTimer = null;
    void m.deps.enqueueCommit(async () => {
      try {
        await reload(m, fullScope);
      } catch (error) {
        m.deps.log('[commands] reload after a commit failed again', error);
        m.retryAttempt += 1;
        scheduleReloadRetry(m);
      }
    });
  }, retryDelaySec(m.retryAttempt) * 1000);
}

/** Another window's commit: read back what it says it changed, by id when it could. */
export function refresh(m: ModelState, event: { entities: readonly string[]; byId?: ByIdChange }): Promise<void> {
  const parts = snapshotPartsFor(event.entities);
  if (parts.size === 0) return Promise.resolve();
  if (!m.store.getState().loaded) {
    // A load that is running may have read these rows before the change:
    // they are read again once it is in. Before any load, it reads them.
    const running = m.loading;
    return running === null ? Promise.resolve() : running.then(() => refresh(m, event), () => undefined);
  }
  if (event.byId === undefined) return reload(m, { parts, taskIds: null });
  return reload(m, byIdReloadOf(parts, event.byId), event.byId.links);
}

/** The first full read, shared by every caller until it lands; a failed one may be tried again. */
export function load(m: ModelState): Promise<void> {
  m.loading ??= reload(m, fullScope).catch((error: unknown) => {
    m.loading = null;
    throw error;
  });
  return m.loading;
}
