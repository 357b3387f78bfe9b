// Number, date, time, duration and size formatters of one language object.
// Every Intl format is built once per option set and kept for the object's life.
import { clockText, durText, sizeText } from './amount-text';
import { dateRangeText, dateText, dayDiff, relText, relTimeText, timeText } from './date-text';
import { createFormatContext } from './format-context';
import type { DateStyle, FormatEnv } from './format-env';
import type { DateValue } from './types';
import { localeWeek, weekInfoOf, type WeekInfo } from './week';


export function createFormatters(env: FormatEnv) {
  const f = createFormatContext(env);
  const date = (value: DateValue, style: DateStyle = 'short') => dateText(f, value, style);
  let week: WeekInfo | undefined;
  const weekInfo = () => (week ??= weekInfoOf(localeWeek(env.lang, env.region), env.weekStart));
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
      regions ??= new Intl.DisplayNames([env.lang], { type: 'region', fallback: 'none' });
      return regions.of(code.toUpperCase()) ?? '';
    } catch {
      return '';
    }
  }

  return Object.freeze({
    num: f.num,
    pct: (x: number) => f.num(x, { style: 'percent', maximumFractionDigits: 0 }),
    dayDiff: (value: DateValue) => dayDiff(f, value),
    date,
    dateRange: (a: DateValue, b: DateValue, style: DateStyle = 'short') => dateRangeText(f, a, b, style),
    time: (value: Date | string | number) => timeText(f, value),
    rel: (value: DateValue) => relText(f, value),
    relTime: (value: Date | string | number) => relTimeText(f, value),
    dur: (minutes: number) => durText(f, minutes),
    clock: (seconds: number) => clockText(f, seconds),
    size: (bytes: number) => sizeText(f, bytes),
    weekInfo,
    weekStart: () => weekInfo().first,
    weekdayName,
    workWeekRange,
    regionName,
  });
}

export type Formatters = ReturnType<typeof createFormatters>;
