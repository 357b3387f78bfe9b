// Which chips the feed shows: the route's choice wins over the stored one;
// unknown names are dropped, and a stored value of the wrong type means all.
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import type { DeviceStorage } from '../../store/device-storage';
import { ACTIVITY_CHIPS, chipsOf, chipsText, type ActivityChip } from '../models/activity-feed';

export const ACTIVITY_PREF_KEY = 'activity';

export function chosenChips(routed: string | undefined, stored: unknown): ActivityChip[] {
  return routed !== undefined ? chipsOf(routed) : chipsOf(stored);
}

export function readStoredChips(storage: DeviceStorage, sourceId: string): unknown {
  return readViewPrefs(storage, sourceId, ACTIVITY_PREF_KEY).filter;
}

export function writeChips(storage: DeviceStorage, sourceId: string, chips: readonly ActivityChip[]): boolean {
  const stored = readViewPrefs(storage, sourceId, ACTIVITY_PREF_KEY);
  return writeViewPrefs(storage, sourceId, ACTIVITY_PREF_KEY, { ...stored, filter: chipsText(chips) });
}

/** "all" clears the chips; a chip toggles itself. */
export function toggledChips(chips: readonly ActivityChip[], chosen: ActivityChip | 'all'): ActivityChip[] {
  if (chosen === 'all') return [];
  const next = chips.includes(chosen) ? chips.filter((c) => c !== chosen) : [...chips, chosen];
  return ACTIVITY_CHIPS.filter((c) => next.includes(c));
}
