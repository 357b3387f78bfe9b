// The last-writer rule of sync: a later update time wins, and at the same time
// the greater origin, so every store settles on the same row.
import { normaliseSyncInstant } from '../sync-instant';

type Stamped = { readonly updatedAt: string; readonly origin: string };

// "2026-03-01T12:00+02:00" and "2026-03-01T10:00:00.000Z" are one instant: compare what they mean, not how they are written.
const instantKey = (text: string): string => normaliseSyncInstant(text) ?? text;

/** True when the incoming change wins over the current one. */
export function mergeLww(current: Stamped, incoming: Stamped): boolean {
  const was = instantKey(current.updatedAt);
  const now = instantKey(incoming.updatedAt);
  if (was !== now) return now > was;
  return incoming.origin >= current.origin;
}
