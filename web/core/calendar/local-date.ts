// LocalDate and LocalTime values and day arithmetic (Part 1.102).
// Dates are converted with integer civil-calendar arithmetic, never through
// Date.UTC or the Date constructor, so years 0000-0099 stay what they say.

/** "YYYY-MM-DD" naming a day of the proleptic Gregorian calendar. */
export type LocalDate = string;
/** "HH:MM", 00:00 to 23:59. */
export type LocalTime = string;

const TIME_FORM = /^([01]\d|2[0-3]):([0-5]\d)$/;

export const MS_PER_DAY = 86_400_000;

/** Lowest and highest day numbers of four-digit years: 0000-01-01 and 9999-12-31. */
export const MIN_DAY_NUMBER = -719_528;
export const MAX_DAY_NUMBER = 2_932_896;

export function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

const MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];

/** Days in a month (1-12) of a year. */
export function daysInMonth(year: number, month: number): number {
  return month === 2 && isLeapYear(year) ? 29 : (MONTH_DAYS[month - 1] as number);
}

/** Days since 1970-01-01 of a civil date (any integer year). */
export function dayNumberFromCivil(year: number, month: number, day: number): number {
  const y = month <= 2 ? year - 1 : year;
  const era = Math.floor(y / 400);
  const yoe = y - era * 400;
  const doy = Math.floor((153 * (month + (month > 2 ? -3 : 9)) + 2) / 5) + day - 1;
  const doe = yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy;
  return era * 146_097 + doe - 719_468;
}

/** The civil date [year, month, day] of a day number. */
export function civilFromDayNumber(dayNumber: number): [number, number, number] {
  const z = dayNumber + 719_468;
  const era = Math.floor(z / 146_097);
  const doe = z - era * 146_097;
  const yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36_524) - Math.floor(doe / 146_096)) / 365);
  const doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
  const mp = Math.floor((5 * doy + 2) / 153);
  const day = doy - Math.floor((153 * mp + 2) / 5) + 1;
  const month = mp < 10 ? mp + 3 : mp - 9;
  return [yoe + era * 400 + (month <= 2 ? 1 : 0), month, day];
}

const pad2 = (n: number): string => (n < 10 ? `0${n}` : String(n));

/** Formats a civil date; the year must have four digits (0000 to 9999). */
export function formatLocalDate(year: number, month: number, day: number): LocalDate {
  if (!Number.isInteger(year) || year < 0 || year > 9999) {
    throw new RangeError(`date out of range: year ${year}`);
  }
  return `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(day)}`;
}

export function formatLocalTime(hours: number, minutes: number): LocalTime {
  return `${pad2(hours)}:${pad2(minutes)}`;
}

/** The number written by `count` ASCII digits at `from`, or -1. */
function digits(text: string, from: number, count: number): number {
  let n = 0;
  for (let i = from; i < from + count; i++) {
    const c = text.charCodeAt(i) - 48;
    if (c < 0 || c > 9) return -1;
    n = n * 10 + c;
  }
  return n;
}

/** [year, month, day] of a LocalDate text, or null when it is not one. */
export function parseLocalDate(text: unknown): [number, number, number] | null {
  // Read by character codes: this sits under every date-arithmetic loop.
  if (typeof text !== 'string' || text.length !== 10) return null;
  if (text.charCodeAt(4) !== 45 || text.charCodeAt(7) !== 45) return null;
  const year = digits(text, 0, 4);
  const month = digits(text, 5, 2);
  const day = digits(text, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return [year, month, day];
}

export function isLocalDate(value: unknown): value is LocalDate {
  return parseLocalDate(value) !== null;
}

/** Strict parse: a range error "not a LocalDate: {text}" for anything else. */
export function parseLocalDateStrict(text: unknown): [number, number, number] {
  const parsed = parseLocalDate(text);
  if (!parsed) throw new RangeError(`not a LocalDate: ${String(text)}`);
  return parsed;
}

export function isLocalTime(value: unknown): value is LocalTime {
  return typeof value === 'string' && TIME_FORM.test(value);
}

/** [hours, minutes] of a LocalTime, or a range error "not a LocalTime: {text}". */
export function parseLocalTime(text: unknown): [number, number] {
  const m = typeof text === 'string' ? TIME_FORM.exec(text) : null;
  if (!m) throw new RangeError(`not a LocalTime: ${String(text)}`);
  return [Number(m[1]), Number(m[2])];
}

// Memo of day numbers by text, bounded and cleared whole when full.
export const DAY_MEMO_MAX = 4096;
const dayMemo = new Map<string, number>();

/** Entries held by the day-number memo (for tests). */
export function dayMemoSize(): number {
  return dayMemo.size;
}

/** Days since 1970-01-01 (UTC) of a LocalDate; a range error for anything else. */
export function dayNumberOf(date: LocalDate): number {
  const memo = dayMemo.get(date);
  if (memo !== undefined) return memo;
  const [y, m, d] = parseLocalDateStrict(date);
  const n = dayNumberFromCivil(y, m, d);
  if (dayMemo.size >= DAY_MEMO_MAX) dayMemo.clear();
  dayMemo.set(date, n);
  return n;
}

/** The LocalDate of a day number; a range error outside years 0000-9999. */
export function localDateFromDayNumber(dayNumber: number): LocalDate {
  const [y, m, d] = civilFromDayNumber(dayNumber);
  return formatLocalDate(y, m, d);
}

/** The date n days later (n truncated toward zero; negative goes back). */
export function addDays(date: LocalDate, n: number): LocalDate {
  const days = Math.trunc(n);
  if (!Number.isFinite(days)) throw new RangeError(`not a day count: ${n}`);
  return localDateFromDayNumber(dayNumberOf(date) + days);
}

/** Days from a to b (b minus a). */
export function daysBetween(a: LocalDate, b: LocalDate): number {
  return dayNumberOf(b) - dayNumberOf(a);
}

/** 0 (Sunday) to 6 (Saturday). */
export function weekdayOf(date: LocalDate): number {
  // 1970-01-01 was a Thursday (4).
  return (((dayNumberOf(date) + 4) % 7) + 7) % 7;
}

/**
 * Adds n months, clamping the day to the target month's length
 * (31 January plus one month is 28 or 29 February).
 */
export function addMonths(date: LocalDate, n: number): LocalDate {
  const [y, m, d] = parseLocalDateStrict(date);
  const index = y * 12 + (m - 1) + Math.trunc(n);
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return formatLocalDate(year, month, Math.min(d, daysInMonth(year, month)));
}

/** Whole months from a's month to b's month (days ignored). */
export function monthsBetween(a: LocalDate, b: LocalDate): number {
  const [ya, ma] = parseLocalDateStrict(a);
  const [yb, mb] = parseLocalDateStrict(b);
  return (yb * 12 + mb) - (ya * 12 + ma);
}
