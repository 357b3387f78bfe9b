// From the user's locale preferences and the OS locales to a language object.
import { createI18n, type I18n } from './i18n';
import { expandGenderedMessages } from './active-voice';
import type { Catalogue, Clock, DateFormat, Digits, Lang } from './types';

export const appearancePreferenceKeys = ['theme', 'mode', 'accentByTheme', 'density', 'reduceMotion', 'reduceTransparency', 'language'] as const;
export const localePreferenceKeys = ['language', 'digits', 'weekStart', 'dateFormat'] as const;

export type WeekStartPref = 'auto' | 'sat' | 'sun' | 'mon';
export type LocalePrefs = {
  readonly language: Lang;
  readonly digits: Digits;
  readonly weekStart: WeekStartPref;
  readonly dateFormat: DateFormat;
};

const WEEK_START_DAYS: Readonly<Record<WeekStartPref, number | undefined>> = { auto: undefined, sat: 6, sun: 0, mon: 1 };

/** The first day of the week as 0-6, or none when the region decides. */
export function weekStartDay(pref: WeekStartPref): number | undefined {
  return WEEK_START_DAYS[pref];
}

/** "ar" when the first non-empty OS locale is Arabic, else "en". */
export function languageFromLocales(locales: readonly string[]): Lang {
  const first = locales.map((l) => l.trim()).find((l) => l !== '');
  return first?.split(/[-_]/)[0]?.toLowerCase() === 'ar' ? 'ar' : 'en';
}

function regionOfLocale(locale: string): string | undefined {
  const tags = locale.split(/[.@]/)[0]?.split(/[-_]/) ?? [];
  if (!/^([A-Za-z]{2,3}|[A-Za-z]{5,8})$/.test(tags[0] ?? '')) return undefined;
  let i = 1;
  for (let extensions = 0; extensions < 3 && /^[A-Za-z]{3}$/.test(tags[i] ?? ''); extensions += 1) i += 1;
  if (/^[A-Za-z]{4}$/.test(tags[i] ?? '')) i += 1;
  const region = tags[i] ?? '';
  return /^[A-Za-z]{2}$/.test(region) ? region.toUpperCase() : undefined;
}

/** The first two-letter region of the OS locales, else the fallback unless it is empty or "auto". */
export function regionOf(locales: readonly string[], fallback?: string): string | undefined {
  for (const locale of locales) {
    const region = regionOfLocale(locale.trim());
    if (region) return region;
  }
  const f = fallback?.trim() ?? '';
  return f === '' || f.toLowerCase() === 'auto' ? undefined : f.toUpperCase();
}

export type LocaleEnv = {
  readonly clock: Clock;
  readonly osLocales: readonly string[];
  readonly messages: Catalogue;
  readonly report?: (message: string, key: string) => void;
};

/** Prepares the catalogue once; each call of the result builds a fresh language object. */
export function createI18nBuilder(env: LocaleEnv): (prefs: LocalePrefs) => I18n {
  const messages = expandGenderedMessages(env.messages);
  const region = regionOf(env.osLocales);
  return (prefs) =>
    createI18n({
      lang: prefs.language,
      digits: prefs.digits,
      weekStart: weekStartDay(prefs.weekStart),
      dateFormat: prefs.dateFormat,
      clock: env.clock,
      region,
      messages,
      ...(env.report ? { report: env.report } : {}),
    });
}
