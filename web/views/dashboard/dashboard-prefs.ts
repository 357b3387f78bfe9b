// The dashboard's stored options (period, daily capacity, units, scroll) and
// the capacity field's rule. Stored values of the wrong type fall back to
// their defaults one by one.
import { K } from '../../core/k';
import type { DeviceStorage } from '../../store/device-storage';
import { readViewPrefs, writeViewPrefs } from '../../store/view-prefs';
import type { DashboardPeriod } from './dashboard-stats';

export type Unit = 'tasks' | 'points';

export type DashboardPrefs = {
  readonly period: DashboardPeriod;
  readonly dailyCapacity: number;
  readonly trendUnit: Unit;
  readonly priorityUnit: Unit;
  readonly scrollTop: number;
};

export const DASHBOARD_VIEW_KEY = 'dashboard';
export const dashboardPeriods: readonly DashboardPeriod[] = Object.freeze([7, 30, 90] as const);

const isPeriod = (v: unknown): v is DashboardPeriod => dashboardPeriods.includes(v as DashboardPeriod);
const isUnit = (v: unknown): v is Unit => v === 'tasks' || v === 'points';

export function dashboardPrefsOf(stored: Readonly<Record<string, unknown>>): DashboardPrefs {
  const capacity = stored.dailyCapacity;
  return {
    period: isPeriod(stored.period) ? stored.period : 30,
    dailyCapacity:
      typeof capacity === 'number' && Number.isFinite(capacity) && capacity >= K.dailyCapacityMin && capacity <= K.dailyCapacityMax
        ? Math.round(capacity)
        : K.dailyCapacityDefault,
    trendUnit: isUnit(stored.trendUnit) ? stored.trendUnit : 'tasks',
    priorityUnit: isUnit(stored.priorityUnit) ? stored.priorityUnit : 'tasks',
    scrollTop: typeof stored.scrollTop === 'number' && Number.isFinite(stored.scrollTop) && stored.scrollTop >= 0 ? stored.scrollTop : 0,
  };
}

/** The period in use: the route's when valid, else the stored one. */
export function periodInUse(routePeriod: unknown, prefs: DashboardPrefs): DashboardPeriod {
  return isPeriod(routePeriod) ? routePeriod : prefs.period;
}

export const readDashboardPrefs = (storage: DeviceStorage, sourceId: string): DashboardPrefs =>
  dashboardPrefsOf(readViewPrefs(storage, sourceId, DASHBOARD_VIEW_KEY));

export function writeDashboardPrefs(storage: DeviceStorage, sourceId: string, patch: Partial<DashboardPrefs>): boolean {
  return writeViewPrefs(storage, sourceId, DASHBOARD_VIEW_KEY, { ...readDashboardPrefs(storage, sourceId), ...patch });
}

/**
 * The capacity typed in the dialog: a whole number from 1 to 50 in either
 * script of digits; anything else is refused with "form.outOfRange".
 */
export function capacityOf(text: string, parseNumber: (text: string) => number | undefined): { ok: true; value: number } | { ok: false; error: 'form.outOfRange' } {
  const value = text.trim() === '' ? undefined : parseNumber(text.trim());
  if (value === undefined || !Number.isInteger(value) || value < K.dailyCapacityMin || value > K.dailyCapacityMax) {
    return { ok: false, error: 'form.outOfRange' };
  }
  return { ok: true, value };
}

/** Completions per day over the last 14 days, to one decimal. */
export const suggestedRate = (recentCount: number): number => Math.round((recentCount / 14) * 10) / 10;
