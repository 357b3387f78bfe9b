import { describe, expect, it } from 'vitest';
import { addMonths, calendarMove, monthGrid, type CalendarVerb } from './calendar-grid';

describe('monthGrid', () => {
  // June 2025 starts on a Sunday; March 2026 on a Sunday too, across a DST change.
  it.each([
    ['starts on the week start: first cell', '2025-06', 0, '2025-06-01'],
    ['Monday start backs up to the previous month', '2025-06', 1, '2025-05-26'],
    ['Saturday start', '2025-06', 6, '2025-05-31'],
    ['February of a leap year', '2024-02', 1, '2024-01-29'],
  ])('%s', (_label, month, weekStart, first) => {
    const grid = monthGrid(month, weekStart);
    expect(grid).toHaveLength(42);
    expect(grid[0]).toBe(first);
    expect(new Set(grid).size).toBe(42);
  });

  it('keeps whole days across a daylight-saving change', () => {
    const grid = monthGrid('2026-03', 0);
    expect(grid.slice(0, 3)).toEqual(['2026-03-01', '2026-03-02', '2026-03-03']);
    expect(grid.at(-1)).toBe('2026-04-11');
  });
});

describe('calendarMove', () => {
  // Month ends, leap years and the week edges are where a step can go wrong.
  it.each<[string, string, CalendarVerb, number, boolean, string]>([
    ['PageDown from January 31 clamps to February', '2025-01-31', 'pageDown', 0, false, '2025-02-28'],
    ['PageDown in a leap year', '2024-01-31', 'pageDown', 0, false, '2024-02-29'],
    ['PageUp from March 31', '2025-03-31', 'pageUp', 0, false, '2025-02-28'],
    ['Shift+PageDown is a year', '2024-02-29', 'pageDown', 0, true, '2025-02-28'],
    ['Shift+PageUp is a year back', '2025-06-15', 'pageUp', 0, true, '2024-06-15'],
    ['PageUp across a year', '2025-01-15', 'pageUp', 0, false, '2024-12-15'],
    ['next crosses the month', '2025-01-31', 'next', 0, false, '2025-02-01'],
    ['prev crosses the year', '2025-01-01', 'prev', 0, false, '2024-12-31'],
    ['down is a week', '2025-02-25', 'down', 0, false, '2025-03-04'],
    ['up is a week back', '2025-03-04', 'up', 0, false, '2025-02-25'],
    ['home goes to the Sunday week start', '2025-06-18', 'home', 0, false, '2025-06-15'],
    ['end goes to Saturday', '2025-06-18', 'end', 0, false, '2025-06-21'],
    ['home with a Monday week start', '2025-06-15', 'home', 1, false, '2025-06-09'],
    ['end with a Saturday week start', '2025-06-18', 'end', 6, false, '2025-06-20'],
  ])('%s', (_label, from, verb, weekStart, shift, want) => {
    expect(calendarMove(from, verb, weekStart, shift)).toBe(want);
  });

  it('clamps month steps to the shorter month', () => {
    expect(addMonths('2025-05-31', 1)).toBe('2025-06-30');
    expect(addMonths('2025-12-31', 2)).toBe('2026-02-28');
  });
});
