import { describe, expect, it } from 'vitest';
import {
  DAY_MEMO_MAX,
  addDays,
  addMonths,
  civilFromDayNumber,
  dayMemoSize,
  dayNumberFromCivil,
  dayNumberOf,
  daysBetween,
  daysInMonth,
  isLocalDate,
  isLocalTime,
  localDateFromDayNumber,
  monthsBetween,
  parseLocalDate,
  parseLocalDateStrict,
  parseLocalTime,
  weekdayOf,
} from './local-date';

// A reference through Date that avoids the 0-99 → 1900s mapping of Date.UTC.
function referenceDayNumber(y: number, m: number, d: number): number {
  const date = new Date(0);
  date.setUTCFullYear(y, m - 1, d);
  date.setUTCHours(0, 0, 0, 0);
  return date.getTime() / 86_400_000;
}

describe('LocalDate parsing', () => {
  it.each([
    ['2024-02-29', true],
    ['2025-02-29', false],
    ['2024-13-01', false],
    ['2024-02-30', false],
    ['24-01-01', false],
    ['2024-1-01', false],
    ['2024-00-10', false],
    ['2024-04-31', false],
    ['2024-04-30', true],
    ['1900-02-29', false],
    ['2000-02-29', true],
    ['0004-02-29', true],
    ['0100-02-29', false],
    ['0001-01-01', true],
    ['0000-01-01', true],
    ['9999-12-31', true],
    ['2024-01-01T00:00', false],
    [' 2024-01-01', false],
    ['２０２４-01-01', false],
  ])('isLocalDate(%j) is %s', (text, ok) => {
    expect(isLocalDate(text)).toBe(ok);
    expect(parseLocalDate(text) !== null).toBe(ok);
  });

  it('parses into numbers and rejects non-text', () => {
    expect(parseLocalDate('0042-07-09')).toEqual([42, 7, 9]);
    expect(parseLocalDate(20240101)).toBeNull();
    expect(isLocalDate(null)).toBe(false);
  });

  it('the strict parse throws with the text', () => {
    expect(() => parseLocalDateStrict('2025-02-29')).toThrow('not a LocalDate: 2025-02-29');
  });
});

describe('LocalTime parsing', () => {
  it.each([
    ['00:00', true],
    ['23:59', true],
    ['24:00', false],
    ['9:00', false],
    ['09:60', false],
    ['09:00:00', false],
    ['12:5', false],
  ])('isLocalTime(%j) is %s', (text, ok) => {
    expect(isLocalTime(text)).toBe(ok);
  });

  it('parseLocalTime', () => {
    expect(parseLocalTime('07:05')).toEqual([7, 5]);
    expect(() => parseLocalTime('24:00')).toThrow('not a LocalTime: 24:00');
    expect(() => parseLocalTime('9:00')).toThrow(RangeError);
  });
});

describe('day numbers', () => {
  it('agree with the calendar of Date for years 1 to 9999, leap days included', () => {
    for (const y of [1, 2, 3, 4, 99, 100, 101, 399, 400, 1600, 1700, 1899, 1900, 1969, 1970, 1999, 2000, 2024, 2100, 9999]) {
      for (const [m, d] of [[1, 1], [2, 28], [2, 29], [3, 1], [12, 31]] as const) {
        if (d > daysInMonth(y, m)) continue;
        const n = dayNumberFromCivil(y, m, d);
        expect(n, `${y}-${m}-${d}`).toBe(referenceDayNumber(y, m, d));
        expect(civilFromDayNumber(n)).toEqual([y, m, d]);
      }
    }
  });

  it('round-trips every day across a span of centuries', () => {
    const start = dayNumberFromCivil(1, 1, 1);
    let prev: [number, number, number] = civilFromDayNumber(start - 1);
    expect(prev).toEqual([0, 12, 31]);
    let mismatches = 0;
    for (let n = start; n < start + 200 * 366; n++) {
      const c = civilFromDayNumber(n);
      if (dayNumberFromCivil(...c) !== n) mismatches++;
      const [py, pm, pd] = prev;
      const next = pd < daysInMonth(py, pm) ? [py, pm, pd + 1] : pm < 12 ? [py, pm + 1, 1] : [py + 1, 1, 1];
      if (next.join() !== c.join()) mismatches++;
      prev = c;
    }
    expect(mismatches).toBe(0);
    expect(prev[0]).toBeGreaterThanOrEqual(200);
  });

  it('counts days since 1970-01-01 in UTC', () => {
    expect(dayNumberOf('1970-01-01')).toBe(0);
    expect(dayNumberOf('1969-12-31')).toBe(-1);
    expect(dayNumberOf('0001-01-01')).toBe(-719_162);
    expect(localDateFromDayNumber(-719_162)).toBe('0001-01-01');
  });

  it('refuses results outside four-digit years', () => {
    expect(() => addDays('9999-12-31', 1)).toThrow(RangeError);
    expect(() => addDays('0000-01-01', -1)).toThrow(RangeError);
  });
});

describe('addDays, daysBetween, weekdayOf', () => {
  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-12-31', 1.9, '2024-01-01'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2023-03-01', -1, '2023-02-28'],
    ['2024-01-10', -1.9, '2024-01-09'],
    ['2024-01-10', 0, '2024-01-10'],
    ['0001-01-01', 365, '0002-01-01'],
    ['0004-02-28', 1, '0004-02-29'],
    ['0099-12-31', 1, '0100-01-01'],
    ['0100-02-28', 1, '0100-03-01'],
    ['1899-12-31', 1, '1900-01-01'],
    ['1970-01-01', -1, '1969-12-31'],
    ['2000-02-28', 1, '2000-02-29'],
    ['2024-01-01', 366, '2025-01-01'],
  ])('addDays(%s, %s) = %s', (date, n, expected) => {
    expect(addDays(date, n)).toBe(expected);
  });

  it('refuses a date that is not a LocalDate or a non-finite count', () => {
    expect(() => addDays('2025-02-29', 1)).toThrow('not a LocalDate: 2025-02-29');
    expect(() => addDays('2025-02-01', Number.NaN)).toThrow(RangeError);
  });

  it('daysBetween', () => {
    expect(daysBetween('2024-01-01', '2023-12-31')).toBe(-1);
    expect(daysBetween('2024-02-28', '2024-03-01')).toBe(2);
    expect(daysBetween('2023-02-28', '2023-03-01')).toBe(1);
    expect(daysBetween('0001-01-01', '2001-01-01')).toBe(730_485);
  });

  it.each([
    ['1970-01-01', 4],
    ['2025-01-02', 4],
    ['2025-01-05', 0],
    ['2025-01-11', 6],
    ['0001-01-01', 1],
    ['1969-12-28', 0],
    ['2000-02-29', 2],
  ])('weekdayOf(%s) = %d', (date, weekday) => {
    expect(weekdayOf(date)).toBe(weekday);
  });
});

describe('addMonths and monthsBetween', () => {
  it.each([
    ['2025-01-31', 1, '2025-02-28'],
    ['2024-01-31', 1, '2024-02-29'],
    ['2024-02-29', 12, '2025-02-28'],
    ['2024-02-29', 48, '2028-02-29'],
    ['2025-03-31', -1, '2025-02-28'],
    ['2025-01-15', -13, '2023-12-15'],
    ['0001-01-31', 1, '0001-02-28'],
    ['0099-12-15', 1, '0100-01-15'],
  ])('addMonths(%s, %d) = %s', (date, n, expected) => {
    expect(addMonths(date, n)).toBe(expected);
  });

  it('monthsBetween ignores days', () => {
    expect(monthsBetween('2025-01-31', '2025-02-01')).toBe(1);
    expect(monthsBetween('2025-03-01', '2024-03-31')).toBe(-12);
  });
});

describe('day-number memo', () => {
  it('is cleared whole when full, and arithmetic stays right', () => {
    const base = dayNumberOf('2000-01-01');
    for (let i = 0; i < DAY_MEMO_MAX + 10; i++) {
      const date = localDateFromDayNumber(base + i);
      expect(dayNumberOf(date)).toBe(base + i);
      expect(dayMemoSize()).toBeLessThanOrEqual(DAY_MEMO_MAX);
    }
    expect(dayMemoSize()).toBeLessThan(DAY_MEMO_MAX);
    expect(addDays('2000-01-01', 10_000)).toBe(localDateFromDayNumber(base + 10_000));
    expect(daysBetween('2000-01-01', '2010-01-01')).toBe(3653);
  });
});
