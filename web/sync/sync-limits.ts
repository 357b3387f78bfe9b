// Bounds of the sync protocol the client respects.
import { K } from '../core/k';

export const oneMiB = 1_048_576;

export const syncCaps = Object.freeze({
  pushMaxChanges: K.serverPushCap,
  pageLimitMax: K.serverPushCap,
  clientPageSize: K.syncPushChunk,
});

export const syncBodyCaps = Object.freeze({
  syncPush: K.serverSyncBodyMaxMb * oneMiB,
  adminRestore: K.serverRestoreBodyMaxMb * oneMiB,
});

/** How long a request may wait for its response to start. */
export const syncRequestTimeoutMs = K.syncRequestTimeoutSec * 1000;

/** Issues kept when an answer is invalid. */
export const syncIssueBudget = 100;
