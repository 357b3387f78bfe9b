// What the appearance page shows for a theme: the mode its previews use,
// the accent shown as chosen, and the lines of the detail callout. Pure.
import type { ThemeSpec } from '../../../../assets/theme/catalogue';

export type Scheme = 'light' | 'dark';
export type TextLine = { readonly key: string; readonly params?: Readonly<Record<string, string | number>> };

/** "system" follows the device; anything else that is not dark counts as light. */
export const effectiveMode = (mode: unknown, os: Scheme): Scheme => (mode === 'system' ? os : mode === 'dark' ? 'dark' : 'light');

/** A dark-only theme is always drawn dark. */
export const previewMode = (theme: Pick<ThemeSpec, 'darkOnly'>, mode: unknown, os: Scheme): Scheme =>
  theme.darkOnly ? 'dark' : effectiveMode(mode, os);

/** The theme's stored accent when it is one of its own, else its first; none for a theme without accents. */
export function shownAccent(theme: Pick<ThemeSpec, 'id' | 'accents'>, accentByTheme: unknown): string | null {
  const stored = typeof accentByTheme === 'object' && accentByTheme !== null ? (accentByTheme as Record<string, unknown>)[theme.id] : undefined;
  if (typeof stored === 'string' && theme.accents.includes(stored)) return stored;
  return theme.accents[0] ?? null;
}

export type ThemeDetail = {
  readonly title: TextLine;
  readonly previewing: boolean;
  readonly modes: TextLine;
  readonly accents: TextLine;
  readonly solidFallback: boolean;
};

type Named = (pair: readonly [string, string]) => string;

/** The callout for the previewed theme when there is one, else for the current one. */
export function themeDetail(shown: ThemeSpec, currentId: string, reduceTransparency: boolean, name: Named): ThemeDetail {
  const previewing = shown.id !== currentId;
  const modes: TextLine = shown.darkOnly ? { key: 'set.theme.modesDark' }
    : shown.modeNames ? { key: 'set.theme.modesNamed', params: { light: name(shown.modeNames.light), dark: name(shown.modeNames.dark) } }
    : { key: 'set.theme.modesBoth' };
  return {
    title: { key: previewing ? 'set.theme.previewing' : 'set.theme.using', params: { theme: name(shown.name) } },
    previewing,
    modes,
    accents: shown.accents.length > 0 ? { key: 'set.theme.accentsN', params: { n: shown.accents.length } } : { key: 'set.theme.accentFixedShort' },
    solidFallback: !previewing && shown.id === 'glass' && reduceTransparency,
  };
}

/** The mode row's description for the current theme. */
export function modeDescription(theme: ThemeSpec, name: Named): TextLine {
  if (theme.darkOnly) return { key: 'set.mode.darkOnly', params: { theme: name(theme.name) } };
  if (theme.modeNames) {
    return { key: 'set.mode.named', params: { theme: name(theme.name), light: name(theme.modeNames.light), dark: name(theme.modeNames.dark) } };
  }
  return { key: 'set.mode.desc' };
}
