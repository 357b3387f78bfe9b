// What the formatters of one language object are given, and the date
// readings and Intl option sets they share.
import type { Clock, DateFormat, DateValue, Digits, Lang } from './types';

export type DateStyle =
  | 'short'
  | 'medium'
  | 'long'
  | 'month'
  | 'monthShort'
  | 'dayNum'
  | 'weekday'
  | 'weekdayNarrow'
  | 'weekdayLong'
  | 'numeric';

export type FormatEnv = {
  readonly lang: Lang;
  readonly locale: string;
  readonly digits: Digits;
  readonly region: string;
  readonly weekStart: number | undefined;
  readonly dateFormat: DateFormat;
  readonly clock: Clock;
  /** Plain text of a catalogue key, for the few words formats borrow. */
  readonly tt: (key: string, params?: Readonly<Record<string, string | number>>) => string;
};

const LOCAL_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
export const DAY_MS = 86_400_000;

/** A date object, or a LocalDate text read as local midnight; none when empty. */
export function toDate(value: DateValue): Date | undefined {
  if (value === null || value === undefined || value === '') return undefined;
  if (value instanceof Date) return value;
  const m = LOCAL_DATE.exec(value);
  const date = m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : undefined;
  // The day must exist: 2026-02-30 is not a date.
  if (!m || !date || date.getDate() !== Number(m[3]) || date.getMonth() !== Number(m[2]) - 1) {
    throw new RangeError(`Invalid LocalDate: ${value}`);
  }
  return date;
}

export function instantOf(value: Date | string | number): Date {
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) throw new RangeError(`Invalid instant: ${String(value)}`);
  return date;
}

export const startOfDay = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate());

export function styleOptions(style: DateStyle, lang: Lang, withYear: boolean): Intl.DateTimeFormatOptions {
  const year: Intl.DateTimeFormatOptions = withYear ? { year: 'numeric' } : {};
  switch (style) {
    case 'short':
      return { month: 'short', day: 'numeric', ...year };
    case 'medium':
      return { weekday: 'short', month: 'short', day: 'numeric', ...year };
    case 'long':
    case 'numeric':
      return { weekday: 'long', month: 'long', day: 'numeric', year: 'numeric' };
    case 'month':
      return { month: 'long', year: 'numeric' };
    case 'monthShort':
      return { month: 'short' };
    case 'dayNum':
      return { day: 'numeric' };
    case 'weekday':
      return { weekday: 'short' };
    case 'weekdayNarrow':
      return { weekday: lang === 'ar' ? 'narrow' : 'short' };
    case 'weekdayLong':
      return { weekday: 'long' };
  }
}

