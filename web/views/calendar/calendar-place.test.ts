import { describe, expect, it } from 'vitest';
import { cellItems, measuredCap } from './cell-items';
import { cellKeyStep, placeOfRoute, startupRange, stepAnchor } from './calendar-place';
import { calendarDropMove, chipHome } from './use-calendar-drag';
import type { WeekSpan } from '../models/week-spans';
import type { TaskCard } from '../models/task-card';

const TODAY = '2026-03-10';

describe('the calendar place', () => {
  // Links carry anything: unknown periods and dates fall back, far dates are clamped.
  it.each([
    ['a week link', { period: 'week', date: '2026-05-04' }, { range: 'week', anchor: '2026-05-04' }],
    ['an unknown period', { period: 'year', date: '2026-05-04' }, { range: 'month', anchor: '2026-05-04' }],
    ['an impossible date', { period: 'day', date: '2026-02-30' }, { range: 'day', anchor: TODAY }],
    ['year 0000', { period: 'month', date: '0000-01-01' }, { range: 'month', anchor: '0001-01-01' }],
    ['year 9999', { period: 'day', date: '9999-12-31' }, { range: 'day', anchor: '9998-12-31' }],
    ['no options', null, { range: 'month', anchor: TODAY }],
  ])('reads %s', (_label, options, place) => {
    expect(placeOfRoute(options, TODAY)).toEqual(place);
  });

  it.each([
    ['a stored week on today', { range: 'month', anchor: TODAY }, 'week', 'week'],
    ['the same range', { range: 'week', anchor: TODAY }, 'week', null],
    ['a link to another day', { range: 'month', anchor: '2026-04-01' }, 'week', null],
    ['a stored range of the wrong type', { range: 'month', anchor: TODAY }, 7, null],
  ] as const)('applies the stored range for %s', (_label, place, stored, out) => {
    expect(startupRange(place, stored, TODAY)).toBe(out);
  });

  it.each([
    ['month back to the first', 'month', '2026-03-31', -1, '2026-02-01'],
    ['month forward to the first', 'month', '2026-01-31', 1, '2026-02-01'],
    ['week', 'week', '2026-03-10', 1, '2026-03-17'],
    ['day', 'day', '2026-03-01', -1, '2026-02-28'],
    ['day at the last calendar day', 'day', '9998-12-31', 1, '9998-12-31'],
  ] as const)('steps a %s', (_label, range, anchor, step, out) => {
    expect(stepAnchor({ range, anchor }, step)).toBe(out);
  });

  // Weeks start on Monday here; the side arrows swap in right to left.
  it.each([
    ['Right', 'ArrowRight', 'month', 'ltr', { kind: 'move', date: '2026-03-11' }],
    ['Right in Arabic', 'ArrowRight', 'month', 'rtl', { kind: 'move', date: '2026-03-09' }],
    ['Left in Arabic', 'ArrowLeft', 'month', 'rtl', { kind: 'move', date: '2026-03-11' }],
    ['Down in the month', 'ArrowDown', 'month', 'ltr', { kind: 'move', date: '2026-03-17' }],
    ['Up in the month', 'ArrowUp', 'month', 'ltr', { kind: 'move', date: '2026-03-03' }],
    ['Down in the week', 'ArrowDown', 'week', 'ltr', { kind: 'none' }],
    ['Home', 'Home', 'month', 'ltr', { kind: 'move', date: '2026-03-09' }],
    ['End', 'End', 'week', 'ltr', { kind: 'move', date: '2026-03-15' }],
    ['Enter', 'Enter', 'month', 'ltr', { kind: 'enter' }],
    ['a letter', 'a', 'month', 'ltr', { kind: 'none' }],
  ] as const)('moves a cell with %s', (_label, key, range, dir, out) => {
    expect(cellKeyStep(key, TODAY, range, dir, 1)).toEqual(out);
  });
});

const span = (from: number, to: number, lane: number | null, endCap = false): WeekSpan => ({ taskId: `s${from}${to}${lane}`, from, to, startCap: true, endCap, lane });

describe('a month cell under its cap', () => {
  // The drag copy and spans take room before the day's own chips; spans
  // without a lane are only counted in the link.
  it.each([
    ['two chips', [], 2, false, 2, { spans: 0, chips: 2, hidden: 0 }],
    ['three chips', [], 3, false, 2, { spans: 0, chips: 2, hidden: 1 }],
    ['three chips in a short cell', [], 3, false, 1, { spans: 0, chips: 1, hidden: 2 }],
    // The row kept for the link holds the last item when nothing is hidden.
    ['two chips in a short cell', [], 2, false, 1, { spans: 0, chips: 2, hidden: 0 }],
    ['a span and a chip in a short cell', [span(0, 6, 0)], 1, false, 1, { spans: 1, chips: 1, hidden: 0 }],
    ['a drag copy and a chip in a short cell', [], 1, true, 1, { spans: 0, chips: 1, hidden: 0 }],
    ['one chip in a cell with room for one row', [], 1, false, 0, { spans: 0, chips: 1, hidden: 0 }],
    ['two chips in a cell with room for one row', [], 2, false, 0, { spans: 0, chips: 0, hidden: 2 }],
    ['a span without a lane in a short cell', [span(0, 6, null)], 1, false, 1, { spans: 0, chips: 1, hidden: 1 }],
    ['a span and two chips', [span(0, 6, 0)], 2, false, 2, { spans: 1, chips: 1, hidden: 1 }],
    ['a drag copy and two chips', [], 2, true, 2, { spans: 0, chips: 1, hidden: 1 }],
    ['a span without a lane', [span(0, 6, null)], 1, false, 2, { spans: 0, chips: 1, hidden: 1 }],
    ['a span due on the day', [span(0, 3, 0, true)], 1, false, 2, { spans: 0, chips: 1, hidden: 0 }],
    ['a span not over the day', [span(4, 6, 0)], 1, false, 2, { spans: 0, chips: 1, hidden: 0 }],
  ])('shows %s', (_label, spans, chips, copy, cap, out) => {
    const got = cellItems(3, spans, chips, copy, cap);
    expect({ spans: got.spans.length, chips: got.chips, hidden: got.hidden }).toEqual(out);
  });

  it.each([
    ['room for two rows', 8 + 24 + 2 * 26, 1],
    ['a tall cell', 300, 2],
    ['a cell with no room', 20, 0],
  ])('measures %s', (_label, height, cap) => {
    expect(measuredCap(height, 8, 24, 2)).toBe(cap);
  });
});

const card = (due: { date: string; time: string | null } | null) => ({ id: 't', due }) as unknown as TaskCard;

describe('calendar drops', () => {
  it.each([
    ['an hour slot', 'week', '2026-03-12@10', { kind: 'calendarSlot', taskId: 't', date: '2026-03-12', time: '10:00' }],
    ['a day of the week', 'week', '2026-03-12', { kind: 'calendarAllDay', taskId: 't', date: '2026-03-12' }],
    ['a day of the month', 'month', '2026-03-12', { kind: 'calendarDay', taskId: 't', date: '2026-03-12' }],
    ['anything in the day range', 'day', '2026-03-12', null],
  ] as const)('moves on %s', (_label, range, target, move) => {
    expect(calendarDropMove(range, 't', target)).toEqual(move);
  });

  it.each([
    ['a timed chip in the week', 'week', { date: TODAY, time: '09:30' }, `${TODAY}@09`],
    ['a timed chip in the month', 'month', { date: TODAY, time: '09:30' }, TODAY],
    ['an untimed chip in the week', 'week', { date: TODAY, time: null }, TODAY],
    ['an undated card', 'week', null, null],
  ] as const)('knows the home of %s', (_label, range, due, home) => {
    expect(chipHome(range, card(due))).toBe(home);
  });
});
