// A span of days as a short text: "Dec 19 – Dec 21", or one date for one day.
import type { Formatters } from '../../i18n/format';

type Tt = (key: string, params?: Readonly<Record<string, string | number>>) => string;

export function dateRangeText(tt: Tt, fmt: Pick<Formatters, 'date'>, start: Parameters<Formatters['date']>[0], end: Parameters<Formatters['date']>[0]): string {
  const a = fmt.date(start, 'short');
  const b = fmt.date(end, 'short');
  return a === b ? a : tt('view.range', { a, b });
}
