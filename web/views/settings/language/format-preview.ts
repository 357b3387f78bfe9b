// What the language page previews: today's date in each format, and the
// five lines of dates, times, numbers and weeks. Pure over a language object.
import { createFormatters } from '../../../i18n/format';
import { localeOf, type I18n } from '../../../i18n/i18n';
import { localeWeek } from '../../../i18n/week';
import type { DateFormat, Digits, Lang } from '../../../i18n/types';

export const dateFormats = ['auto', 'dmy', 'mdy', 'ymd', 'text'] as const satisfies readonly DateFormat[];
export const weekStartIds = ['auto', 'sat', 'sun', 'mon'] as const;
export const digitIds = ['latn', 'arab'] as const;

/** A stored value outside the list counts as its first entry. */
export function oneOfOr<T extends string>(list: readonly T[], value: unknown): T {
  return (list as readonly unknown[]).includes(value) ? (value as T) : (list[0] as T);
}

const DAY_MS = 86_400_000;

export type SampleEnv = { readonly lang: Lang; readonly digits: Digits; readonly region: string };

/** Today's date in one format's numeric form; digits apply only to Arabic. */
export function formatDateSample(format: DateFormat, env: SampleEnv, now: Date): string {
  const digits = env.lang === 'ar' ? env.digits : 'latn';
  const fmt = createFormatters({
    lang: env.lang, locale: localeOf(env.lang, digits), digits, region: env.region, weekStart: undefined,
    dateFormat: format, clock: { now: () => now }, tt: (key) => key,
  });
  return fmt.date(now, 'numeric');
}

export type PreviewLine = { readonly id: string; readonly labelKey: string; readonly value: string };

/** The preview's lines in the language object's language, region, digits, week start and format. */
export function formatPreviewLines(i18n: Pick<I18n, 'fmt' | 'tt'>, now: Date): readonly PreviewLine[] {
  const { fmt } = i18n;
  const plus = (days: number) => new Date(now.getTime() + days * DAY_MS);
  return [
    { id: 'relative', labelKey: 'set.preview.relative', value: [fmt.rel(now), fmt.rel(plus(1)), fmt.date(plus(5), 'medium')].join(' · ') },
    { id: 'date', labelKey: 'set.preview.date', value: fmt.date(now, 'numeric') },
    { id: 'time', labelKey: 'set.preview.time', value: `${fmt.time(now)} · ${fmt.dur(95)}` },
    { id: 'numbers', labelKey: 'set.preview.numbers', value: [fmt.num(1250.5), fmt.pct(0.75), fmt.size(1_887_436)].join(' · ') },
    { id: 'week', labelKey: 'set.preview.week', value: i18n.tt('set.preview.weekStarts', { day: fmt.weekdayName(fmt.weekStart()) }) },
  ];
}

/** The weekday on which the region's week starts, 0 = Sunday. */
export const regionFirstDay = (lang: Lang, region: string): number => localeWeek(lang, region).firstDay % 7;
