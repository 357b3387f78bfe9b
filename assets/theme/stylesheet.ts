// Writes the token layer, the font faces and the host's copies of the design
// data from the catalogue, shape and palette tables. The outputs are committed
// beside this file; the theme tests fail when they fall out of date.
import { arabicLineHeights, baseTokens, compactDensity, derivedTokens, reducedMotion, reducedTransparency } from './base';
import { defaultThemeId, themes } from './catalogue';
import { paletteOf, themePalettes } from './theme-palettes';
import { fontFaces, unicodeRangeOf } from './fonts';
import { paletteTokens, type AccentBlock, type Mode, type Palette } from './palette';
import { shapeTokens } from './shape';

type Decls = ReadonlyArray<readonly [string, string]>;

const rule = (selector: string, decls: Decls) =>
  `${selector}{\n${decls.map(([k, v]) => `  ${k}: ${v};\n`).join('')}}\n`;

const sel = (theme: string, mode?: Mode, accent?: string) =>
  `[data-theme="${theme}"]` + (mode ? `[data-mode="${mode}"]` : '') + (accent ? `[data-accent="${accent}"]` : '');

const modes: readonly Mode[] = ['light', 'dark'];

// The edge joins a control's border and elevation in one shadow list, where
// "none" would void the whole list: no edge is a transparent shadow instead.
const tokenValue = (token: string, value: string) => (token === '--material-edge' && value === 'none' ? '0 0 transparent' : value);

/** The palette rules of one theme, each followed by its color-scheme rule. */
function paletteRules(id: string): string {
  const palettes = themePalettes[id];
  if (!palettes) throw new Error(`theme ${id} has no palettes`);
  const out: string[] = [];
  const write = (selector: string, p: Palette, scheme: Mode) => {
    out.push(rule(selector, paletteTokens.map((t) => [t, tokenValue(t, p[t])] as const)));
    out.push(rule(selector, [['color-scheme', scheme]]));
  };
  if (palettes.light) {
    for (const mode of modes) write(sel(id, mode), paletteOf(palettes, mode), mode);
  } else {
    // A dark-only theme paints its dark palette whatever mode the root names.
    write(modes.map((m) => sel(id, m)).join(','), palettes.dark, 'dark');
  }
  return out.join('');
}

function accentRules(id: string): string {
  const palettes = themePalettes[id];
  const out: string[] = [];
  for (const mode of modes) {
    const blocks = palettes?.accents?.[mode] ?? {};
    for (const [accent, block] of Object.entries<AccentBlock>(blocks)) {
      const selector = palettes?.light ? sel(id, mode, accent) : modes.map((m) => sel(id, m, accent)).join(',');
      out.push(rule(selector, Object.entries(block)));
    }
  }
  return out.join('');
}

function opaqueGlass(mode: Mode): Decls {
  const p = paletteOf(themePalettes.glass ?? { dark: {} as Palette }, mode);
  const surfaces = ['--surface-1', '--surface-2', '--surface-3', '--surface-raised', '--surface-overlay', '--surface-sunken'] as const;
  return surfaces.map((t) => [t, p[t].slice(0, 7)] as const);
}

/** The whole token layer: base, themes, palettes, accents and the layers on top. */
export function tokenStylesheet(): string {
  const parts: string[] = [];
  parts.push(rule(':root', [...baseTokens, ['--motion-distance', '8px']]));
  parts.push(rule(':root:lang(ar),[lang="ar"]', arabicLineHeights));
  for (const t of themes) parts.push(rule(sel(t.id), shapeTokens[t.id] ?? []));
  for (const t of themes) parts.push(paletteRules(t.id), accentRules(t.id));
  parts.push(rule('[data-density="compact"]', compactDensity));
  parts.push(rule(themes.map((t) => `${sel(t.id)}[data-transparency="reduce"]`).join(','), reducedTransparency));
  for (const mode of modes) {
    parts.push(rule(`${sel('glass', mode)}[data-transparency="reduce"]`, opaqueGlass(mode)));
  }
  parts.push('@media (prefers-reduced-transparency: reduce){\n');
  parts.push(rule(themes.map((t) => sel(t.id)).join(','), reducedTransparency));
  for (const mode of modes) parts.push(rule(sel('glass', mode), opaqueGlass(mode)));
  parts.push('}\n');
  parts.push(rule(':root,[data-theme]', derivedTokens));
  parts.push(`@media (prefers-reduced-motion: reduce){\n${rule(':root,[data-theme]', reducedMotion)}}\n`);
  parts.push(rule('[data-reduce-motion="reduce"],[data-reduce-motion="reduce"] [data-theme]', reducedMotion.map(([k, v]) => [k, `${v} !important`] as const)));
  return `/* Generated from assets/theme by stylesheet.ts; do not edit by hand. */\n${parts.join('')}`;
}

export function fontStylesheet(): string {
  const faces = fontFaces.map(
    (f) =>
      `@font-face{\n  font-family: "${f.family}";\n  font-style: normal;\n  font-display: swap;\n` +
      `  font-weight: ${f.weight};\n  src: url("${f.file}") format("woff2");\n` +
      (f.sizeAdjust ? `  size-adjust: ${f.sizeAdjust};\n` : '') +
      `  unicode-range: ${unicodeRangeOf(f.script)};\n}\n`,
  );
  return `/* Generated from assets/theme/fonts.ts; do not edit by hand. */\n${faces.join('')}`;
}

/** The catalogue as the host embeds it. */
export function catalogueJson(): string {
  return `${JSON.stringify(themes, null, 2)}\n`;
}

/** The default theme's palette rules, for the host's first-frame fallback. */
export function defaultThemeStylesheet(): string {
  return paletteRules(defaultThemeId);
}
