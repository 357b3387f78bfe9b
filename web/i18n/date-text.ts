// Dates and times as text: by style, as a range, relative to today, or as time ago.
import type { FormatContext } from './format-context';
import { DAY_MS, instantOf, startOfDay, styleOptions, toDate, type DateStyle } from './format-env';
import type { DateValue } from './types';

function numeric(f: FormatContext, d: Date): string {
  const day = f.two(d.getDate());
  const month = f.two(d.getMonth() + 1);
  const year = f.plain(d.getFullYear());
  switch (f.env.dateFormat) {
    case 'dmy':
      return `${day}/${month}/${year}`;
    case 'mdy':
      return `${month}/${day}/${year}`;
    case 'ymd':
      return `${year}-${month}-${day}`;
    case 'text':
      return f.dateFormat(styleOptions('long', f.env.lang, true)).format(d);
    case 'auto':
      return f.dateFormat({ year: 'numeric', month: '2-digit', day: '2-digit' }).format(d);
  }
}

export function dateText(f: FormatContext, value: DateValue, style: DateStyle = 'short'): string {
  const d = toDate(value);
  if (!d) return '';
  if (style === 'numeric') return numeric(f, d);
  return f.dateFormat(styleOptions(style, f.env.lang, d.getFullYear() !== f.thisYear())).format(d);
}

export function dateRangeText(f: FormatContext, a: DateValue, b: DateValue, style: DateStyle = 'short'): string {
  const from = toDate(a);
  const to = toDate(b);
  if (!from || !to) return dateText(f, from ?? to, style);
  if (style === 'numeric') return f.env.tt('range.to', { a: numeric(f, from), b: numeric(f, to) });
  const withYear = from.getFullYear() !== f.thisYear() || to.getFullYear() !== f.thisYear();
  return f.dateFormat(styleOptions(style, f.env.lang, withYear)).formatRange(from, to);
}

export function dayDiff(f: FormatContext, value: DateValue): number {
  const d = toDate(value);
  if (!d) return 0;
  return Math.round((startOfDay(d).getTime() - startOfDay(f.env.clock.now()).getTime()) / DAY_MS);
}

export const timeText = (f: FormatContext, value: Date | string | number) =>
  f.dateFormat({ hour: 'numeric', minute: '2-digit' }).format(instantOf(value));

export function relText(f: FormatContext, value: DateValue): string {
  const d = toDate(value);
  if (!d) return '';
  const diff = dayDiff(f, d);
  if (diff === 0) return f.env.tt('date.today');
  if (diff === 1) return f.env.tt('date.tomorrow');
  if (diff === -1) return f.env.tt('date.yesterday');
  if (diff >= 2 && diff <= 6) return dateText(f, d, 'weekdayLong');
  return dateText(f, d, 'short');
}

export function relTimeText(f: FormatContext, value: Date | string | number): string {
  const at = instantOf(value);
  const minutes = (f.env.clock.now().getTime() - at.getTime()) / 60_000;
  if (Math.abs(minutes) < 1) return f.env.tt('time.justNow');
  const relative = f.relative();
  const sign = minutes < 0 ? 1 : -1;
  const m = Math.floor(Math.abs(minutes));
  if (m < 60) return relative.format(sign * m, 'minute');
  const h = Math.round(m / 60);
  if (h < 24) return relative.format(sign * h, 'hour');
  const days = Math.round(m / 1440);
  if (days < 7) return relative.format(sign * days, 'day');
  return dateText(f, at, 'short');
}
