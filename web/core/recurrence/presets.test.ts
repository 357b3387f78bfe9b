import { describe, expect, it } from 'vitest';
import { ruleForPreset, weekdayOrdinalOf } from './presets';
import { nextOccurrenceAfter, stepOccurrence } from './series';

describe('ruleForPreset', () => {
  // 2025-01-30 is a Thursday.
  it.each([
    ['none', null],
    ['daily', { freq: 'daily', interval: 1, anchor: '2025-01-30' }],
    ['weekly', { freq: 'weekly', interval: 1, byWeekday: [4], anchor: '2025-01-30' }],
    ['monthly', { freq: 'monthly', interval: 1, anchor: '2025-01-30' }],
    ['monthlyNth', { freq: 'monthly', interval: 1, byWeekday: [4], bySetPos: -1, anchor: '2025-01-30' }],
    ['yearly', { freq: 'yearly', interval: 1, anchor: '2025-01-30' }],
  ] as const)('%s', (kind, rule) => {
    expect(ruleForPreset(kind, '2025-01-30')).toEqual(rule);
  });

  it('weekdays leaves out the given weekend', () => {
    expect(ruleForPreset('weekdays', '2025-01-30', [0, 6])?.byWeekday).toEqual([1, 2, 3, 4, 5]);
    expect(ruleForPreset('weekdays', '2025-01-30', [5, 6])?.byWeekday).toEqual([0, 1, 2, 3, 4]);
  });

  it('"monthlyNth" from 2025-01-30 is the last Thursday, from 2025-01-09 the second', () => {
    const last = ruleForPreset('monthlyNth', '2025-01-30');
    expect(last && nextOccurrenceAfter('2025-01-30', last)).toBe('2025-02-27');
    const second = ruleForPreset('monthlyNth', '2025-01-09');
    expect(second?.bySetPos).toBe(2);
    expect(second && stepOccurrence('2025-01-09', second)).toBe('2025-02-13');
  });

  it.each([
    ['2025-01-01', 1],
    ['2025-01-07', 1],
    ['2025-01-08', 2],
    ['2025-01-28', 4],
    ['2025-01-29', -1],
    ['2025-01-31', -1],
  ])('weekday ordinal of %s is %d', (date, n) => {
    expect(weekdayOrdinalOf(date)).toBe(n);
  });

  it('custom forms', () => {
    expect(
      ruleForPreset({ kind: 'custom', unit: 'week', interval: 2.7, weekdays: [5, 1, 1], ends: { kind: 'never' } }, '2025-01-30'),
    ).toEqual({ freq: 'weekly', interval: 2, byWeekday: [1, 5], anchor: '2025-01-30' });
    expect(
      ruleForPreset({ kind: 'custom', custom: { unit: 'week', interval: 1, weekdays: [], ends: { kind: 'after', count: 0 } } }, '2025-01-30'),
    ).toEqual({ freq: 'weekly', interval: 1, count: 1, anchor: '2025-01-30' });
    expect(
      ruleForPreset(
        { kind: 'custom', unit: 'month', interval: 0, monthlyOn: 'weekday', ends: { kind: 'onDate', until: '2026-01-01' } },
        '2025-01-09',
      ),
    ).toEqual({ freq: 'monthly', interval: 1, byWeekday: [4], bySetPos: 2, until: '2026-01-01', anchor: '2025-01-09' });
    expect(ruleForPreset({ kind: 'custom', unit: 'day', interval: 3, ends: { kind: 'after', count: 4.8 } }, '2025-01-09')).toEqual({
      freq: 'daily',
      interval: 3,
      count: 4,
      anchor: '2025-01-09',
    });
    expect(ruleForPreset({ kind: 'custom', unit: 'year', interval: 1, ends: { kind: 'never' } }, '2025-01-09')?.freq).toBe('yearly');
  });

  it('an unknown kind is a range error naming it as JSON', () => {
    expect(() => ruleForPreset('hourly' as never, '2025-01-30')).toThrow('unknown repeat preset: "hourly"');
    expect(() => ruleForPreset('custom', '2025-01-30')).toThrow(RangeError);
  });
});
