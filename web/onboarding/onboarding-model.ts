// The wizard's steps, choices and defaults, and what the UI state's stored
// members read as.
import type { ThemeSpec } from '../../assets/theme/catalogue';
import { languageFromLocales } from '../i18n/locale-prefs';
import { demoDataset } from './demo-dataset';

export const onboardingSteps = ['language', 'look', 'location', 'start'] as const;
export type OnboardingStep = (typeof onboardingSteps)[number];
export type OnboardingLocation = 'device' | 'online' | 'server';
export type OnboardingStart = 'empty' | 'sample';
export type Lang = 'en' | 'ar';

export type OnboardingChoices = {
  readonly language: Lang;
  readonly theme: string;
  readonly mode: 'light' | 'dark' | 'system';
  readonly location: OnboardingLocation;
  readonly start: OnboardingStart;
};

export type OnboardingResult =
  | { readonly ok: true; readonly createdDefaultList: boolean; readonly sampleSeeded: boolean; readonly location: OnboardingLocation }
  | { readonly ok: false; readonly reason: 'store' | 'sample' | 'preferences' };

export const readStep = (value: unknown): OnboardingStep =>
  onboardingSteps.includes(value as OnboardingStep) ? (value as OnboardingStep) : 'language';
export const readLocation = (value: unknown): OnboardingLocation =>
  value === 'online' || value === 'server' ? value : 'device';
export const readStart = (value: unknown): OnboardingStart => (value === 'sample' ? 'sample' : 'empty');

export type OnboardingDefaults = {
  readonly language: Lang;
  readonly theme: string;
  readonly mode: 'system';
  readonly density: 'comfortable';
  readonly digits: 'latn';
  readonly start: 'empty';
};

export function onboardingDefaults(locales: readonly string[], themes: readonly Pick<ThemeSpec, 'id' | 'default'>[]): OnboardingDefaults {
  const theme = themes.find((t) => t.default) ?? themes[0];
  if (!theme) throw new Error('onboarding: the theme catalogue is empty');
  return { language: languageFromLocales(locales), theme: theme.id, mode: 'system', density: 'comfortable', digits: 'latn', start: 'empty' };
}

/** The first list's title: the sample's own list of the user's tasks, in `lang`. */
export function defaultListTitle(lang: Lang, lists: readonly { readonly id: string; readonly name: { readonly en: string; readonly ar: string } }[] = demoDataset.lists): string {
  const name = lists.find((l) => l.id === 'l-mine')?.name[lang];
  if (!name) throw new Error('onboarding: no default list name');
  return name;
}

/** The system's language: the first list is named in it, whatever the wizard chose. */
export const deviceLanguage = (locales: readonly string[]): Lang => languageFromLocales(locales);
