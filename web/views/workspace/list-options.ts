// A list page's view options: the sort and hide-done kept per list in the
// view preferences, the search and quick filter kept only in the UI store.
import { isSortMode, type DueFilter, type QuickFilter, type SortMode } from '../../core/task-list';
import type { Quadrant } from '../../core/records/fields';
import type { DeviceStorage } from '../../store/device-storage';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';

export type ListOptions = { readonly sort: SortMode; readonly hideDone: boolean };

export const noFilter: QuickFilter = Object.freeze({ prio: [], due: [] });
export const prioFilters: readonly (Quadrant | 'none')[] = ['do', 'schedule', 'delegate', 'drop', 'none'];
export const dueFilters: readonly DueFilter[] = ['overdue', 'today', 'week', 'none'];

export const listPrefKey = (listId: string) => `workspace:list:${listId}`;

/** A stored sort outside the known modes reads as manual. */
export function readListOptions(storage: DeviceStorage, sourceId: string, listId: string): ListOptions {
  const stored = readViewPrefs(storage, sourceId, listPrefKey(listId));
  return { sort: isSortMode(stored.sort) ? stored.sort : 'manual', hideDone: stored.hideDone === true };
}

export function writeListOptions(storage: DeviceStorage, sourceId: string, listId: string, options: ListOptions): boolean {
  return writeViewPrefs(storage, sourceId, listPrefKey(listId), { sort: options.sort, hideDone: options.hideDone });
}

export function toggleIn<T>(items: readonly T[], item: T): T[] {
  return items.includes(item) ? items.filter((i) => i !== item) : [...items, item];
}

/** What the filter note names: the first chosen priority, else the first chosen due filter. */
export function filterNoteKey(filter: QuickFilter): string | null {
  const prio = prioFilters.find((p) => filter.prio.includes(p));
  if (prio !== undefined) return `prio.${prio}`;
  const due = dueFilters.find((d) => filter.due.includes(d));
  return due === undefined ? null : `filter.due.${due}`;
}

/** The smart-list editor's due rule names "week" as the next seven days. */
export function smartDraftOf(filter: QuickFilter) {
  return { prio: [...filter.prio], due: filter.due.map((d) => (d === 'week' ? 'next7' : d)) };
}
