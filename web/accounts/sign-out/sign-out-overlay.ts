// The counts a sign-out overlay record carries, as the dialog reads them.
import type { UnsyncedWork } from '../online/sign-out-notes';

function countOf(value: unknown, absent: number | null): number | null {
  if (value === undefined) return absent;
  if (value === null) return null;
  return typeof value === 'number' && Number.isFinite(value) && value >= 0 ? Math.floor(value) : 0;
}

/**
 * Null stays unknown; any other value that is not a count of 0 or more reads as 0. Without a
 * pending count the window's own count stands in; without a failed count there are none.
 */
export function signOutCounts(overlay: { readonly pending?: unknown; readonly failed?: unknown }, windowPending: number): UnsyncedWork {
  return { pending: countOf(overlay.pending, countOf(windowPending, 0)), failed: countOf(overlay.failed, 0) };
}
