// Number, date, time, duration and size formatters of one language object.
// Every Intl format is built once per option set and kept for the object's life.
import { localeWeek, weekInfoOf, type WeekInfo } from './week';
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
const DAY_MS = 86_400_000;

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

function instantOf(value: Date | string | number): Date {
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) throw new RangeError(`Invalid instant: ${String(value)}`);
  return date;
}

const startOfDay = (d: Date) => new Date(d.getFullYear(), d.getMonth(), d.getDate());

function styleOptions(style: DateStyle, lang: Lang, withYear: boolean): Intl.DateTimeFormatOptions {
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

export function createFormatters(env: FormatEnv) {
  const { lang, locale, clock } = env;
  const numberFormats = new Map<string, Intl.NumberFormat>();
  const dateFormats = new Map<string, Intl.DateTimeFormat>();
  let relative: Intl.RelativeTimeFormat | undefined;

  let plainNumber: Intl.NumberFormat | undefined;
  const numberFormat = (options?: Intl.NumberFormatOptions) => {
    // The bare format is by far the most used; skip the key text for it.
    if (options === undefined) return (plainNumber ??= new Intl.NumberFormat(locale));
    const key = JSON.stringify(options);
    let format = numberFormats.get(key);
    if (!format) numberFormats.set(key, (format = new Intl.NumberFormat(locale, options)));
    return format;
  };
  const dateFormat = (options: Intl.DateTimeFormatOptions) => {
    const key = JSON.stringify(options);
    let format = dateFormats.get(key);
    if (!format) dateFormats.set(key, (format = new Intl.DateTimeFormat(locale, options)));
    return format;
  };
  const two = (n: number) => numberFormat({ minimumIntegerDigits: 2, useGrouping: false }).format(n);
  const plain = (n: number) => numberFormat({ useGrouping: false }).format(n);
  const thisYear = () => clock.now().getFullYear();

  const num = (n: number, options?: Intl.NumberFormatOptions) => numberFormat(options).format(n);

  function numeric(d: Date): string {
    const day = two(d.getDate());
    const month = two(d.getMonth() + 1);
    const year = plain(d.getFullYear());
    switch (env.dateFormat) {
      case 'dmy':
        return `${day}/${month}/${year}`;
      case 'mdy':
        return `${month}/${day}/${year}`;
      case 'ymd':
        return `${year}-${month}-${day}`;
      case 'text':
        return dateFormat(styleOptions('long', lang, true)).format(d);
      case 'auto':
        return dateFormat({ year: 'numeric', month: '2-digit', day: '2-digit' }).format(d);
    }
  }

  function date(value: DateValue, style: DateStyle = 'short'): string {
    const d = toDate(value);
    if (!d) return '';
    if (style === 'numeric') return numeric(d);
    return dateFormat(styleOptions(style, lang, d.getFullYear() !== thisYear())).format(d);
  }

  function dateRange(a: DateValue, b: DateValue, style: DateStyle = 'short'): string {
    const from = toDate(a);
    const to = toDate(b);
    if (!from || !to) return date(from ?? to, style);
    if (style === 'numeric') return env.tt('range.to', { a: numeric(from), b: numeric(to) });
    const withYear = from.getFullYear() !== thisYear() || to.getFullYear() !== thisYear();
    return dateFormat(styleOptions(style, lang, withYear)).formatRange(from, to);
  }

  const dayDiff = (value: DateValue) => {
    const d = toDate(value);
    if (!d) return 0;
    return Math.round((startOfDay(d).getTime() - startOfDay(clock.now()).getTime()) / DAY_MS);
  };

  const time = (value: Date | string | number) => dateFormat({ hour: 'numeric', minute: '2-digit' }).format(instantOf(value));

  function rel(value: DateValue): string {
    const d = toDate(value);
    if (!d) return '';
    const diff = dayDiff(d);
    if (diff === 0) return env.tt('date.today');
    if (diff === 1) return env.tt('date.tomorrow');
    if (diff === -1) return env.tt('date.yesterday');
    if (diff >= 2 && diff <= 6) return date(d, 'weekdayLong');
    return date(d, 'short');
  }

  function relTime(value: Date | string | number): string {
    const at = instantOf(value);
    const minutes = (clock.now().getTime() - at.getTime()) / 60_000;
    if (Math.abs(minutes) < 1) return env.tt('time.justNow');
    relative ??= new Intl.RelativeTimeFormat(locale, { numeric: 'auto', style: 'long' });
    const sign = minutes < 0 ? 1 : -1;
    const m = Math.floor(Math.abs(minutes));
    if (m < 60) return relative.format(sign * m, 'minute');
    const h = Math.round(m / 60);
    if (h < 24) return relative.format(sign * h, 'hour');
    const days = Math.round(m / 1440);
    if (days < 7) return relative.format(sign * days, 'day');
    return date(at, 'short');
  }

  function dur(minutes: number): string {
    const total = Math.round(minutes);
    const h = Math.trunc(total / 60);
    const m = total - h * 60;
    const hours = `${num(h)} ${env.tt('unit.h')}`;
    const mins = `${num(m)} ${env.tt('unit.min')}`;
    if (m === 0 && h !== 0) return hours;
    if (h === 0) return mins;
    return `${hours} ${mins}`;
  }

  function clockText(seconds: number): string {
    const total = Math.max(0, Math.floor(seconds));
    const h = Math.floor(total / 3600);
    const rest = `${two(Math.floor((total % 3600) / 60))}:${two(total % 60)}`;
    return h === 0 ? rest : `${num(h)}:${rest}`;
  }

  function size(bytes: number): string {
    const unitDisplay = lang === 'ar' ? 'long' : 'short';
    const mega = bytes >= 1_048_576;
    const value = mega ? bytes / 1_048_576 : Math.max(1, bytes / 1024);
    return num(value, { style: 'unit', unit: mega ? 'megabyte' : 'kilobyte', unitDisplay, maximumFractionDigits: 1 });
  }

  let week: WeekInfo | undefined;
  const weekInfo = () => (week ??= weekInfoOf(localeWeek(lang, env.region), env.weekStart));
  // 4 October 2026 is a Sunday, so day n of the week is 4 + n October.
  const weekdayName = (day: number, style: DateStyle = 'weekdayLong') => date(new Date(2026, 9, 4 + (((day % 7) + 7) % 7)), style);
  const workWeekRange = () => {
    const work = weekInfo().work;
    if (work.length === 0) return '';
    return env.tt('range.to', { a: weekdayName(work[0] as number), b: weekdayName(work.at(-1) as number) });
  };

  let regions: Intl.DisplayNames | undefined;
  function regionName(code: string): string {
    try {
      regions ??= new Intl.DisplayNames([lang], { type: 'region', fallback: 'none' });
      return regions.of(code.toUpperCase()) ?? '';
    } catch {
      return '';
    }
  }

  return Object.freeze({
    num,
    pct: (x: number) => num(x, { style: 'percent', maximumFractionDigits: 0 }),
    dayDiff,
    date,
    dateRange,
    time,
    rel,
    relTime,
    dur,
    clock: clockText,
    size,
    weekInfo,
    weekStart: () => weekInfo().first,
    weekdayName,
    workWeekRange,
    regionName,
  });
}

export type Formatters = ReturnType<typeof createFormatters>;
