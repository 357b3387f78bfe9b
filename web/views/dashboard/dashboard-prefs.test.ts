import { describe, expect, it } from 'vitest';
import { number } from '../../i18n/parse';
import { capacityOf, dashboardPrefsOf, periodInUse, suggestedRate } from './dashboard-prefs';

describe('dashboard preferences', () => {
  // Stored values of the wrong type or range fall back field by field.
  it.each([
    ['nothing stored', {}, { period: 30, dailyCapacity: 4, trendUnit: 'tasks', priorityUnit: 'tasks', scrollTop: 0 }],
    ['good values', { period: 90, dailyCapacity: 12, trendUnit: 'points', priorityUnit: 'points', scrollTop: 240 }, { period: 90, dailyCapacity: 12, trendUnit: 'points', priorityUnit: 'points', scrollTop: 240 }],
    ['a period that is not 7, 30 or 90', { period: 14 }, { period: 30 }],
    ['a period as text', { period: '7' }, { period: 30 }],
    ['a capacity of 0', { dailyCapacity: 0 }, { dailyCapacity: 4 }],
    ['a capacity of 51', { dailyCapacity: 51 }, { dailyCapacity: 4 }],
    ['a capacity as text', { dailyCapacity: '5' }, { dailyCapacity: 4 }],
    ['a fractional capacity', { dailyCapacity: 6.6 }, { dailyCapacity: 7 }],
    ['an unknown unit', { trendUnit: 'hours', priorityUnit: 3 }, { trendUnit: 'tasks', priorityUnit: 'tasks' }],
    ['a negative scroll', { scrollTop: -5, period: 7 }, { scrollTop: 0, period: 7 }],
  ])('reads %s', (_label, stored, expected) => {
    expect(dashboardPrefsOf(stored)).toMatchObject(expected);
  });

  it.each([
    ['the route wins over the stored period', 7, 90, 7],
    ['an unknown route period gives the stored one', 14, 90, 90],
    ['no route period gives the stored one', undefined, 7, 7],
  ] as const)('%s', (_label, route, stored, expected) => {
    expect(periodInUse(route, dashboardPrefsOf({ period: stored }))).toBe(expected);
  });
});

describe('capacity field', () => {
  // The bounds, a fraction, blanks and both scripts of digits.
  it.each([
    ['', false], ['  ', false], ['0', false], ['51', false], ['12.5', false], ['-3', false], ['abc', false], ['٥١', false],
    ['1', 1], ['50', 50], [' 12 ', 12], ['١٢', 12], ['۷', 7],
  ] as const)('reads "%s" as %s', (text, expected) => {
    expect(capacityOf(text, number)).toEqual(expected === false ? { ok: false, error: 'form.outOfRange' } : { ok: true, value: expected });
  });

  it('suggests the average completions per day over 14 days', () => {
    expect(suggestedRate(0)).toBe(0);
    expect(suggestedRate(45)).toBe(3.2);
  });
});
