// The month grid of the calendar popover and its keys, on local dates "YYYY-MM-DD".

export type CalendarVerb = 'next' | 'prev' | 'down' | 'up' | 'home' | 'end' | 'pageUp' | 'pageDown';

const DAY_MS = 86_400_000;
const two = (n: number) => String(n).padStart(2, '0');

type Ymd = { readonly y: number; readonly m: number; readonly d: number };

function ymdOf(date: string): Ymd {
  const [y = '1970', m = '1', d = '1'] = date.split('-');
  return { y: Number(y), m: Number(m), d: Number(d) };
}

// UTC arithmetic, so a daylight-saving night never shifts a day.
const utcOf = ({ y, m, d }: Ymd) => Date.UTC(y, m - 1, d);

function dateOfUtc(ms: number): string {
  const t = new Date(ms);
  return `${t.getUTCFullYear()}-${two(t.getUTCMonth() + 1)}-${two(t.getUTCDate())}`;
}

export const addDays = (date: string, n: number): string => dateOfUtc(utcOf(ymdOf(date)) + n * DAY_MS);

/** 0 = Sunday ... 6 = Saturday. */
export const weekdayOf = (date: string): number => new Date(utcOf(ymdOf(date))).getUTCDay();

export const monthOf = (date: string): string => date.slice(0, 7);

const daysInMonth = (y: number, m: number) => new Date(Date.UTC(y, m, 0)).getUTCDate();

/** The same day `n` months on, clamped to the target month's length. */
export function addMonths(date: string, n: number): string {
  const { y, m, d } = ymdOf(date);
  const index = y * 12 + (m - 1) + n;
  const ty = Math.floor(index / 12);
  const tm = (index % 12) + 1;
  return `${ty}-${two(tm)}-${two(Math.min(d, daysInMonth(ty, tm)))}`;
}

/** The 42 days shown for a month "YYYY-MM": from the week start on or before its first. */
export function monthGrid(month: string, weekStart: number): string[] {
  const first = `${month}-01`;
  const back = (weekdayOf(first) - weekStart + 7) % 7;
  const start = addDays(first, -back);
  return Array.from({ length: 42 }, (_, i) => addDays(start, i));
}

/** Where a calendar key moves the focused day; `shift` makes a page a year. */
export function calendarMove(date: string, verb: CalendarVerb, weekStart: number, shift = false): string {
  const intoWeek = (weekdayOf(date) - weekStart + 7) % 7;
  switch (verb) {
    case 'next': return addDays(date, 1);
    case 'prev': return addDays(date, -1);
    case 'down': return addDays(date, 7);
    case 'up': return addDays(date, -7);
    case 'home': return addDays(date, -intoWeek);
    case 'end': return addDays(date, 6 - intoWeek);
    case 'pageDown': return addMonths(date, shift ? 12 : 1);
    case 'pageUp': return addMonths(date, shift ? -12 : -1);
  }
}
