// The results page's stored options under its view key: sort, hide done,
// the done section, the quick-add list and the collapsed list groups.
import { isSortMode, type SortMode } from '../../core/task-list';
import type { DeviceStorage } from '../../store/device-storage';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import { viewPrefsKey } from '../models/read-queries';

export type ResultsPrefs = {
  readonly sort: SortMode;
  readonly hideDone: boolean;
  readonly doneExpanded: boolean;
  readonly qaList: string | null;
  readonly collapsedGroups: readonly string[];
};

/** "all" or a smart list's id. */
export const resultsPrefsKey = (smart: string | undefined) => (smart === undefined ? viewPrefsKey('all') : viewPrefsKey(smart, 'smart'));

/** Unknown or malformed stored values read as their defaults. */
export function readResultsPrefs(storage: DeviceStorage, sourceId: string, key: string): ResultsPrefs {
  const stored = readViewPrefs(storage, sourceId, key);
  const groups = Array.isArray(stored.collapsedGroups) ? stored.collapsedGroups.filter((g): g is string => typeof g === 'string') : [];
  return {
    sort: isSortMode(stored.sort) ? stored.sort : 'manual',
    hideDone: stored.hideDone === true,
    doneExpanded: stored.doneExpanded === true,
    qaList: typeof stored.qaList === 'string' ? stored.qaList : null,
    collapsedGroups: groups,
  };
}

export function writeResultsPrefs(storage: DeviceStorage, sourceId: string, key: string, patch: Partial<ResultsPrefs>): boolean {
  return writeViewPrefs(storage, sourceId, key, { ...readResultsPrefs(storage, sourceId, key), ...patch });
}

export function toggledGroup(groups: readonly string[], listId: string): string[] {
  return groups.includes(listId) ? groups.filter((g) => g !== listId) : [...groups, listId];
}
