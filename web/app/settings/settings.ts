// A window's single door to the user's preferences: the preference store,
// the root attributes that follow the appearance keys, and the language
// object rebuilt whenever a locale key changes.
import type { I18n } from '../../i18n/i18n';
import { appearancePreferenceKeys, createI18nBuilder, localePreferenceKeys, regionOf, type LocalePrefs } from '../../i18n/locale-prefs';
import type { Catalogue, Clock } from '../../i18n/types';
import type { DeviceStorage } from '../../store/device-storage';
import { preferenceRules, type PreferenceKey, type Prefs, type ThemeInput } from '../../store/preference-rules';
import { createPreferenceStore, type PreferenceWriteResult } from '../../store/preference-store';
import type { Bus } from '../bridge/bus';
import { appearanceSetters } from './appearance-setters';
import { broadcastSettingsChanged, listenSettingsChanged } from './settings-sync';

export type SettingsPlatform = {
  readonly storage: DeviceStorage;
  readonly bus: Bus;
  readonly clock: Clock;
  readonly osPrefs: {
    readonly locales: () => readonly string[];
    readonly colorScheme: () => 'light' | 'dark';
    readonly subscribe: (listener: () => void) => () => void;
  };
  readonly lifecycle?: { readonly autostartDefault?: boolean };
};

export type AppearanceValues = Pick<Prefs, (typeof appearancePreferenceKeys)[number]>;

export type SettingsOptions = {
  readonly platform: SettingsPlatform;
  readonly themes: readonly ThemeInput[];
  readonly messages: Catalogue;
  readonly applyRoot: (values: AppearanceValues) => void;
  readonly report?: (message: string, detail?: unknown) => void;
};

const touches = (changed: readonly PreferenceKey[], group: readonly string[]) => changed.some((k) => group.includes(k));

export function createSettings({ platform, themes, messages, applyRoot, report = (m, d) => console.error(m, d ?? '') }: SettingsOptions) {
  const locales = platform.osPrefs.locales();
  const prefs = createPreferenceStore({
    storage: platform.storage,
    rules: preferenceRules({
      themes,
      osLocales: locales,
      ...(platform.lifecycle?.autostartDefault === undefined ? {} : { autostartDefault: platform.lifecycle.autostartDefault }),
    }),
    broadcast: broadcastSettingsChanged(platform.bus),
    report,
  });
  const buildI18n = createI18nBuilder({ clock: platform.clock, osLocales: locales, messages });
  // The store's rules guarantee these keys hold their accepted values.
  const localeOf = (p: Prefs) => Object.fromEntries(localePreferenceKeys.map((k) => [k, p[k]])) as LocalePrefs;
  let i18n: I18n = buildI18n(localeOf(prefs.get()));
  const i18nListeners = new Set<(i18n: I18n) => void>();

  function applyAppearance(): void {
    const p = prefs.get();
    try {
      applyRoot(Object.fromEntries(appearancePreferenceKeys.map((k) => [k, p[k]])) as AppearanceValues);
    } catch (error) {
      report('[settings] the root attributes could not be applied', error);
    }
  }

  const stopStore = prefs.subscribe((p, changed) => {
    if (touches(changed, appearancePreferenceKeys)) applyAppearance();
    if (touches(changed, localePreferenceKeys)) {
      i18n = buildI18n(localeOf(p));
      for (const listener of [...i18nListeners]) listener(i18n);
    }
  });
  const stopBus = listenSettingsChanged(platform.bus, prefs, report);
  const stopOs = platform.osPrefs.subscribe(applyAppearance);
  applyAppearance();

  const set = (key: string, value: unknown): PreferenceWriteResult => prefs.set(key, value);
  const appearance = appearanceSetters({ get: prefs.get, set, themes, osColorScheme: () => platform.osPrefs.colorScheme(), report });

  return {
    prefs,
    store: prefs.store,
    themes,
    appearance,
    i18n: {
      get: () => i18n,
      subscribe(listener: (i18n: I18n) => void): () => void {
        i18nListeners.add(listener);
        return () => i18nListeners.delete(listener);
      },
    },
    get: prefs.get,
    set,
    setMany: (values: Readonly<Record<string, unknown>>) => prefs.setMany(values),
    persist: prefs.persist,
    reset: prefs.reset,
    region: (): string => regionOf(locales) ?? (prefs.get().language === 'ar' ? 'SA' : 'US'),
    dispose(): void {
      stopStore();
      stopBus();
      stopOs();
      i18nListeners.clear();
    },
  };
}

export type Settings = ReturnType<typeof createSettings>;
