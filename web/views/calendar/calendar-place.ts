// Where the calendar stands: its range and anchor from the route and the
// stored preference, the previous and next steps, and the cell keyboard.
import { addDays, addMonths, weekdayOf, type LocalDate } from '../../core/calendar/local-date';
import { weekStartOf } from '../../core/tasks/due';
import { clampCalendarDate, isCalendarRange, type CalendarRange } from '../models/calendar-model';

export type CalendarPlace = { readonly range: CalendarRange; readonly anchor: LocalDate };

/** The route's options read defensively: an unknown period or date gives the defaults. */
export function placeOfRoute(options: unknown, today: LocalDate): CalendarPlace {
  const o = typeof options === 'object' && options !== null ? (options as { period?: unknown; date?: unknown }) : {};
  return { range: isCalendarRange(o.period) ? o.period : 'month', anchor: clampCalendarDate(o.date, today) };
}

/** The stored range wins on the first mount, unless the route names a day other than today. */
export function startupRange(place: CalendarPlace, stored: unknown, today: LocalDate): CalendarRange | null {
  if (!isCalendarRange(stored) || stored === place.range) return null;
  return place.anchor === today ? stored : null;
}

/** One step back or forward: a month (to its first day), a week, or a day. */
export function stepAnchor(place: CalendarPlace, step: -1 | 1): LocalDate {
  switch (place.range) {
    case 'month': return clampCalendarDate(addMonths(`${place.anchor.slice(0, 8)}01`, step), place.anchor);
    case 'week': return clampCalendarDate(addDays(place.anchor, 7 * step), place.anchor);
    case 'day': return clampCalendarDate(addDays(place.anchor, step), place.anchor);
  }
}

export type CellKeyOutcome =
  | { readonly kind: 'move'; readonly date: LocalDate }
  | { readonly kind: 'enter' }
  | { readonly kind: 'none' };

/**
 * A key on a focused day cell. The side arrows follow the reading direction;
 * Up and Down move a week in the month grid only.
 */
export function cellKeyStep(key: string, date: LocalDate, range: CalendarRange, dir: 'ltr' | 'rtl', weekFirst: number): CellKeyOutcome {
  const forward = dir === 'rtl' ? 'ArrowLeft' : 'ArrowRight';
  const back = dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
  const move = (d: LocalDate): CellKeyOutcome => ({ kind: 'move', date: clampCalendarDate(d, date) });
  switch (key) {
    case forward: return move(addDays(date, 1));
    case back: return move(addDays(date, -1));
    case 'ArrowDown': return range === 'month' ? move(addDays(date, 7)) : { kind: 'none' };
    case 'ArrowUp': return range === 'month' ? move(addDays(date, -7)) : { kind: 'none' };
    case 'Home': return move(weekStartOf(date, { firstDay: weekFirst }));
    case 'End': return move(addDays(weekStartOf(date, { firstDay: weekFirst }), 6));
    case 'Enter': return { kind: 'enter' };
    default: return { kind: 'none' };
  }
}

/** Whether a date lies in the shown grid; outside it the anchor moves there. */
export function inShownRange(date: LocalDate, first: LocalDate, last: LocalDate): boolean {
  return date >= first && date <= last;
}

export const weekdayIndex = (date: LocalDate, weekFirst: number): number => (weekdayOf(date) - weekFirst + 7) % 7;
