// The sync status as one immutable snapshot and the small state machine that
// moves it: the engine dispatches events, every window shows the snapshot.
import type { SyncCause } from '../sync-errors';

export const syncStates = Object.freeze(['local', 'first-sync', 'syncing', 'synced', 'pending', 'offline', 'error', 'signin'] as const);
export type SyncState = (typeof syncStates)[number];
export const syncPhases = Object.freeze(['count', 'push', 'pull', 'apply'] as const);
export type SyncPhase = (typeof syncPhases)[number];
export const syncCauses = Object.freeze(['network', 'http', 'parse', 'auth'] as const satisfies readonly SyncCause[]);

export type SyncStatus = {
  readonly state: SyncState;
  readonly pending: number;
  readonly lastSyncedAt: number | null;
  readonly lastTriedAt: number | null;
  readonly nextTryAt: number | null;
  readonly phase: SyncPhase | null;
  readonly done: number;
  readonly total: number;
  readonly manual: boolean;
  readonly failures: number;
  readonly cause: SyncCause | null;
  readonly slow: boolean;
  readonly continued: boolean;
};

export type SyncEvent =
  | { readonly type: 'start'; readonly at: number; readonly manual: boolean }
  | { readonly type: 'progress'; readonly phase: SyncPhase; readonly done: number; readonly total: number }
  | { readonly type: 'ok'; readonly at: number; readonly pending: number; readonly nextTryAt: number | null }
  | { readonly type: 'fail'; readonly cause: SyncCause; readonly nextTryAt: number | null }
  | { readonly type: 'localWrite'; readonly pending: number }
  | { readonly type: 'authInvalid' }
  | { readonly type: 'signedIn'; readonly at: number }
  | { readonly type: 'slow' }
  | { readonly type: 'continueWithoutWaiting' };

export const unboundSyncStatus: SyncStatus = Object.freeze({
  state: 'local', pending: 0, lastSyncedAt: null, lastTriedAt: null, nextTryAt: null, phase: null,
  done: 0, total: 0, manual: false, failures: 0, cause: null, slow: false, continued: false,
});

export function initialSyncStatus(bound: boolean, lastSyncedAt: number | null, pending: number): SyncStatus {
  if (!bound) return unboundSyncStatus;
  const state: SyncState = lastSyncedAt === null ? 'first-sync' : pending > 0 ? 'pending' : 'synced';
  return { ...unboundSyncStatus, state, lastSyncedAt, pending };
}

const noProgress = { phase: null, done: 0, total: 0 } as const;

const stateOfCause: Readonly<Record<SyncCause, SyncState>> = { network: 'offline', http: 'error', parse: 'error', auth: 'signin' };

function started(s: SyncStatus, at: number, manual: boolean): SyncStatus {
  return { ...s, ...noProgress, state: s.lastSyncedAt === null ? 'first-sync' : 'syncing', lastTriedAt: at, manual, nextTryAt: null };
}

function failed(s: SyncStatus, cause: SyncCause, nextTryAt: number | null): SyncStatus {
  const state = stateOfCause[cause] as SyncState | undefined;
  if (state === undefined) throw new Error(`unknown sync failure ${String(cause)}`);
  return { ...s, ...noProgress, state, failures: s.failures + 1, cause, nextTryAt: cause === 'auth' ? null : nextTryAt };
}

function localWrite(s: SyncStatus, pending: number): SyncStatus {
  if (s.state !== 'synced') return { ...s, pending };
  return pending > 0 ? { ...s, state: 'pending', pending } : s;
}

/** The next snapshot; an event the current state does not accept answers the same snapshot. */
export function reduceSyncStatus(s: SyncStatus, event: SyncEvent): SyncStatus {
  if (s.state === 'local') {
    if (!Object.hasOwn(acceptsAny, event.type)) throw new Error(`unknown sync event ${String((event as { type: unknown }).type)}`);
    if (event.type === 'fail') failed(s, event.cause, null); // a bad cause is still a programming error
    return s;
  }
  switch (event.type) {
    case 'start':
      return s.state === 'syncing' || s.state === 'signin' ? s : started(s, event.at, event.manual);
    case 'progress':
      return s.state === 'syncing' || s.state === 'first-sync' ? { ...s, phase: event.phase, done: event.done, total: event.total } : s;
    case 'ok':
      return {
        ...s, ...noProgress, state: event.pending > 0 ? 'pending' : 'synced', pending: event.pending, lastSyncedAt: event.at,
        nextTryAt: event.nextTryAt, failures: 0, cause: null, slow: false, continued: false,
      };
    case 'fail':
      return failed(s, event.cause, event.nextTryAt);
    case 'localWrite':
      return localWrite(s, event.pending);
    case 'authInvalid':
      return s.state === 'signin' ? s : { ...s, ...noProgress, state: 'signin', cause: 'auth', nextTryAt: null };
    case 'signedIn':
      return s.state === 'signin' ? { ...started(s, event.at, false), failures: 0, cause: null } : s;
    case 'slow':
      return s.state === 'first-sync' ? { ...s, slow: true } : s;
    case 'continueWithoutWaiting':
      return s.state === 'first-sync' && s.slow ? { ...s, continued: true } : s;
    default:
      throw new Error(`unknown sync event ${String((event as { type: unknown }).type)}`);
  }
}

const acceptsAny: Readonly<Record<SyncEvent['type'], true>> = {
  start: true, progress: true, ok: true, fail: true, localWrite: true, authInvalid: true, signedIn: true, slow: true, continueWithoutWaiting: true,
};
