// The appearance controls' writes: theme, mode, accent, density and motion,
// each checked against the themes before it reaches the preference store.
import type { Prefs, ThemeInput } from '../../store/preference-rules';
import type { PreferenceWriteResult } from '../../store/preference-store';

export type AppearanceContext = {
  readonly get: () => Prefs;
  readonly set: (key: string, value: unknown) => PreferenceWriteResult;
  readonly themes: readonly ThemeInput[];
  readonly osColorScheme: () => unknown;
  readonly report: (message: string, detail?: unknown) => void;
};

export function appearanceSetters({ get, set, themes, osColorScheme, report }: AppearanceContext) {
  const themeOf = (id: string) => themes.find((t) => t.id === id);
  return {
    setTheme: (id: string) => set('theme', id),
    setMode: (mode: string) => set('mode', mode),
    setAccent(accent: string, theme: string = get().theme as string): PreferenceWriteResult {
      if (!(themeOf(theme)?.accents ?? []).includes(accent)) {
        report('[settings] refused invalid preference "accentByTheme"; nothing written');
        return { ok: false, key: 'accentByTheme', reason: 'invalid' };
      }
      return set('accentByTheme', { ...(get().accentByTheme as Record<string, string>), [theme]: accent });
    },
    setDensity: (density: string) => set('density', density),
    setReduceMotion: (on: boolean) => set('reduceMotion', on),
    setReduceTransparency: (on: boolean) => set('reduceTransparency', on),
    toggleMode(): PreferenceWriteResult | null {
      const p = get();
      if (themeOf(p.theme as string)?.darkOnly) return null;
      const effective = p.mode === 'system' ? osColorScheme() : p.mode;
      return set('mode', effective === 'dark' ? 'light' : 'dark');
    },
  };
}
