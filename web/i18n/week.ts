// Week facts of a region: first day and weekend, 1 = Monday ... 7 = Sunday.

export type RegionWeek = { readonly firstDay: number; readonly weekend: readonly number[] };

const MONDAY_FIRST = ['GB', 'AE', 'LB', 'PS', 'TN', 'MA'];
const SUNDAY_FRI_SAT = ['SA', 'YE'];
const SATURDAY_FIRST = ['EG', 'JO', 'SY', 'IQ', 'KW', 'QA', 'BH', 'OM', 'SD', 'LY', 'DZ'];

/** The fallback table, for platforms without locale week data. */
export function regionWeek(region: string): RegionWeek {
  if (MONDAY_FIRST.includes(region)) return { firstDay: 1, weekend: [6, 7] };
  if (SUNDAY_FRI_SAT.includes(region)) return { firstDay: 7, weekend: [5, 6] };
  if (SATURDAY_FIRST.includes(region)) return { firstDay: 6, weekend: [5, 6] };
  return { firstDay: 7, weekend: [6, 7] };
}

type LocaleWithWeek = Intl.Locale & {
  getWeekInfo?: () => Partial<RegionWeek>;
  weekInfo?: Partial<RegionWeek>;
};

/** The platform's week data for the language and region, else the table's. */
export function localeWeek(lang: string, region: string): RegionWeek {
  try {
    const locale = new Intl.Locale(`${lang}-${region}`) as LocaleWithWeek;
    const info = typeof locale.getWeekInfo === 'function' ? locale.getWeekInfo() : locale.weekInfo;
    if (info && typeof info.firstDay === 'number' && Array.isArray(info.weekend)) {
      return { firstDay: info.firstDay, weekend: [...info.weekend] };
    }
  } catch {
    // A region the platform refuses falls through to the table.
  }
  return regionWeek(region);
}

export type WeekInfo = { readonly first: number; readonly work: readonly number[]; readonly weekend: readonly number[] };

/** Days as 0-6 with 0 = Sunday; the work days run from the first day in order. */
export function weekInfoOf(week: RegionWeek, weekStart: number | undefined): WeekInfo {
  const weekend = week.weekend.map((d) => d % 7);
  const first = weekStart ?? week.firstDay % 7;
  const work: number[] = [];
  for (let i = 0; i < 7; i += 1) {
    const day = (first + i) % 7;
    if (!weekend.includes(day)) work.push(day);
  }
  return { first, work, weekend };
}
