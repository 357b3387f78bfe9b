import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { paletteOf, themePalettes, themes } from './catalogue';

// The preview colours the theme picker shows; they must be the palettes' own
// --bg, --surface-1, --accent, --text-primary, --prio-do and --slot-green.
const publishedSwatches: ReadonlyArray<readonly [id: string, light: string, dark: string]> = [
  ['simple', '#f5f7fb #ffffff #4f4cda #17181c #ab5e0e #0a7c39', '#0f1015 #15171c #8893fa #f0f3fd #ed8724 #62bb78'],
  ['clean', '#ffffff #ffffff #1175bf #1b1d1f #ab5e0e #117f3c', '#131719 #131719 #55abf7 #eff6fc #ed8724 #62bb78'],
  ['brutal', '#f7f3eb #fffdfa #154de9 #110d06 #ab5e0e #107436', '#0f0d08 #181611 #78a2fa #f9f5eb #ed8724 #62bb78'],
  ['glass', '#efeff8 #fbfbff9e #674ad3 #15151d #ab5e0e #097133', '#0c0c16 #1c1c268c #a59cfe #f4f4fe #ed8724 #62bb78'],
  ['clay', '#ece9f9 #f4f1ff #6a53bd #25222d #ab5e0e #137537', '#1c1827 #242030 #aa9df1 #f2effe #ed8724 #62bb78'],
  ['iron', '#d7dfe5 #e9f2f7 #ad6510 #0f171d #008681 #026e30', '#0e1519 #181f24 #f49923 #dfeef7 #1bbcb5 #62bb78'],
  ['desert', '#f8eadb #fff5eb #af4d22 #2c211b #1a8582 #0c7234', '#1e130c #261b14 #e08d5d #f4e9dd #18bcb8 #62bb78'],
  ['forest', '#eaf3e8 #f4fdf2 #0f6a31 #1a2219 #b05a00 #137537', '#0a140c #121c14 #73c076 #e6f3e8 #f48215 #62bb78'],
  ['night', '#040b1a #091121 #6bcac9 #d7deec #ec881d #62bb78', '#040b1a #091121 #6bcac9 #d7deec #ec881d #62bb78'],
  ['action', '#f2f5fb #ffffff #0d54dc #0d1014 #ab5e0e #027936', '#05070c #0b0e14 #5f95fa #f5f9ff #ed8724 #62bb78'],
  ['contrast', '#ffffff #ffffff #0039aa #000000 #ab5e0e #117f3c', '#000000 #000000 #fedc57 #ffffff #ed8724 #62bb78'],
];

describe('theme catalogue', () => {
  it('lists the eleven themes in order, with simple as the one default', () => {
    expect(themes.map((t) => t.id)).toEqual(publishedSwatches.map(([id]) => id));
    expect(themes.filter((t) => t.default).map((t) => t.id)).toEqual(['simple']);
  });

  it.each(publishedSwatches)('%s swatches equal its palette tokens', (id, light, dark) => {
    const theme = themes.find((t) => t.id === id);
    const palettes = themePalettes[id];
    expect(theme?.swatches).toEqual({ light: light.split(' '), dark: dark.split(' ') });
    for (const mode of ['light', 'dark'] as const) {
      const p = palettes && paletteOf(palettes, mode);
      const fromPalette = p && [p['--bg'], p['--surface-1'], p['--accent'], p['--text-primary'], p['--prio-do'], p['--slot-green']];
      expect(theme?.swatches[mode]).toEqual(fromPalette);
    }
  });
});

// The host reads only two things from its embedded copies: the default theme's
// id from the catalogue, and that theme's --bg per mode from the rules, by
// searching for the exact quoted selector.
function bgOfMode(css: string, theme: string, mode: string): string | null {
  const selector = `[data-theme="${theme}"][data-mode="${mode}"]{`;
  for (let at = css.indexOf(selector); at >= 0; at = css.indexOf(selector, at + 1)) {
    const start = at + selector.length;
    const end = css.indexOf('}', start);
    const body = css.slice(start, end < 0 ? undefined : end);
    const bg = body.indexOf('--bg:');
    if (bg < 0) continue;
    const semi = body.indexOf(';', bg);
    return body.slice(bg + 5, semi < 0 ? undefined : semi).trim();
  }
  return null;
}

describe('design files the host embeds', () => {
  const read = (file: string) => readFileSync(new URL(file, import.meta.url), 'utf8');

  it('name simple as the default theme', () => {
    const catalogue = JSON.parse(read('./themes.json')) as Array<{ id: string; default: boolean }>;
    expect(catalogue.find((t) => t.default === true)?.id).toBe('simple');
  });

  it.each([
    ['light', '#f5f7fb'],
    ['dark', '#0f1015'],
  ])('give the %s first-frame background of the default palette', (mode, bg) => {
    expect(bgOfMode(read('./default-theme.css'), 'simple', mode)).toBe(bg);
    expect(bgOfMode(read('./tokens.css'), 'simple', mode)).toBe(bg);
  });
});
