// The timeline's time window and scale: which days the canvas spans at a zoom,
// where paging and zooming move it, and the labels and ticks above it.
import { K } from '../../core/k';
import { addDays, addMonths, daysBetween, daysInMonth, parseLocalDateStrict, weekdayOf, type LocalDate } from '../../core/calendar/local-date';

export type Zoom = 'days' | 'weeks' | 'months';
export const ZOOMS: readonly Zoom[] = ['days', 'weeks', 'months'];
export const isZoom = (v: unknown): v is Zoom => typeof v === 'string' && (ZOOMS as readonly string[]).includes(v);

/** Days moved by a drag or resize step at each zoom. */
export const DRAG_STEP: Readonly<Record<Zoom, number>> = { days: 1, weeks: 1, months: 7 };
const PAGE_DAYS: Readonly<Record<'days' | 'weeks', number>> = { days: 7, weeks: 28 };
const PAGE_MONTHS = 3;

export type TimelineWindow = {
  readonly zoom: Zoom;
  readonly pxPerDay: number;
  readonly start: LocalDate;
  readonly end: LocalDate;
  readonly days: number;
  readonly width: number;
  readonly today: LocalDate;
  /** Days from the start to today; outside 0..days-1 when today is not shown. */
  readonly todayIndex: number;
};

export const pxPerDayOf = (zoom: Zoom): number => K.timelinePxPerDay[zoom];

const firstOfMonth = (date: LocalDate): LocalDate => `${date.slice(0, 8)}01`;

function monthsSpan(start: LocalDate, fill: number): number {
  let months = K.timelineWindow.months;
  while (daysBetween(start, addMonths(start, months)) * pxPerDayOf('months') < fill) months += 1;
  return months;
}

const fillDays = (zoom: 'days' | 'weeks', fill: number) => Math.max(K.timelineWindow[zoom], Math.ceil(Math.max(0, fill) / pxPerDayOf(zoom)));

/** The window at a zoom: from `from` (or the default start) wide enough to fill `fill` pixels. */
export function timelineWindow(zoom: Zoom, today: LocalDate, from: LocalDate | null, fill: number): TimelineWindow {
  const pxPerDay = pxPerDayOf(zoom);
  let start: LocalDate;
  let days: number;
  if (zoom === 'months') {
    start = firstOfMonth(from ?? addMonths(firstOfMonth(today), -1));
    days = daysBetween(start, addMonths(start, monthsSpan(start, fill)));
  } else {
    start = from ?? addDays(today, -7);
    days = fillDays(zoom, fill);
  }
  return { zoom, pxPerDay, start, end: addDays(start, days - 1), days, width: days * pxPerDay, today, todayIndex: daysBetween(start, today) };
}

/** The start `pages` page steps away from this window's start. */
export function pagedFrom(window: TimelineWindow, pages: number): LocalDate {
  return window.zoom === 'months'
    ? addMonths(window.start, pages * PAGE_MONTHS)
    : addDays(window.start, pages * PAGE_DAYS[window.zoom]);
}

/** The start of a window at `zoom` that keeps `centre` in its middle. */
export function zoomFrom(zoom: Zoom, centre: LocalDate, fill: number): LocalDate {
  if (zoom === 'months') return firstOfMonth(addDays(centre, -Math.floor(365 / 2)));
  return addDays(centre, -Math.floor(Math.max(K.timelineWindow[zoom], Math.max(0, fill) / pxPerDayOf(zoom)) / 2));
}

export type ScaleMark = { readonly index: number; readonly date: LocalDate; readonly span: number };
export type TimelineScale = { readonly top: readonly ScaleMark[]; readonly bottom: readonly ScaleMark[]; readonly weekend: readonly number[] };

export type WeekFacts = { readonly first: number; readonly weekend: readonly number[] };
export const DEFAULT_WEEK: WeekFacts = { first: 1, weekend: [0, 6] };

export function timelineScale(window: TimelineWindow, week: WeekFacts = DEFAULT_WEEK): TimelineScale {
  const top: ScaleMark[] = [];
  const bottom: ScaleMark[] = [];
  const weekend: number[] = [];
  for (let index = 0; index < window.days; index += 1) {
    const date = addDays(window.start, index);
    const [year, month, day] = parseLocalDateStrict(date);
    const monthStart = day === 1;
    if (index === 0 || (window.zoom === 'months' ? monthStart && month === 1 : monthStart)) top.push({ index, date, span: 1 });
    const weekday = weekdayOf(date);
    if (window.zoom === 'months' && monthStart) bottom.push({ index, date, span: daysInMonth(year, month) });
    else if (window.zoom === 'weeks' && weekday === week.first) bottom.push({ index, date, span: 7 });
    else if (window.zoom === 'days') {
      bottom.push({ index, date, span: 1 });
      if (week.weekend.includes(weekday)) weekend.push(index);
    }
  }
  return { top, bottom, weekend };
}
