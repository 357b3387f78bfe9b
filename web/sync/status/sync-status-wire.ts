// The shape a "sync:status" message must have before a window shows it.
import { z } from 'zod';
import { syncCauses, syncPhases, syncStates, type SyncStatus } from './sync-status';

const count = z.number().finite();
const instant = z.number().finite().nullable();

export const syncStatusWire = z.object({
  state: z.enum(syncStates),
  pending: count,
  lastSyncedAt: instant,
  lastTriedAt: instant,
  nextTryAt: instant,
  phase: z.enum(syncPhases).nullable(),
  done: count,
  total: count,
  manual: z.boolean(),
  failures: count,
  cause: z.enum(syncCauses).nullable(),
  slow: z.boolean(),
  continued: z.boolean(),
});

/** The status a message carries, or null when it is not one. */
export function syncStatusFromWire(payload: unknown): SyncStatus | null {
  const parsed = syncStatusWire.safeParse(payload);
  return parsed.success ? parsed.data : null;
}
