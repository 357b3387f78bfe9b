// The app object the page entry hands boot, over boot's root callback.
import type { BootAppOptions, BootedApp } from './boot';
import { createApp, type AppContainer, type AppRepos } from './app';
import type { Platform } from './bridge/platform';
import type { RootPrefs } from './boot/root-attrs';
import type { AppearanceValues } from './settings/settings';

const text = (v: unknown, fallback: string) => (typeof v === 'string' ? v : fallback);

/** Values the preference rules already checked, narrowed to the root's shape; a stray value falls back. */
export function rootPrefsOf(values: AppearanceValues): RootPrefs {
  const accents = values.accentByTheme;
  const accentByTheme = typeof accents === 'object' && accents !== null
    ? Object.fromEntries(Object.entries(accents).filter((e): e is [string, string] => typeof e[1] === 'string'))
    : {};
  return {
    theme: text(values.theme, ''),
    mode: text(values.mode, 'system'),
    accentByTheme,
    density: text(values.density, 'comfortable'),
    reduceMotion: values.reduceMotion === true,
    reduceTransparency: values.reduceTransparency === true,
    language: typeof values.language === 'string' ? values.language : null,
  };
}

// Boot reads launch-link readiness and the quit coordinator from services.
export type WindowApp = AppContainer & { readonly services: BootedApp['services'] };

export function createWindowApp(platform: Platform, repos: AppRepos, options: BootAppOptions): WindowApp {
  return createApp(platform, repos, { ...options, applyRoot: (values) => options.applyRoot(rootPrefsOf(values)) });
}
