import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { themes } from './catalogue';
import { paletteOf, themePalettes } from './theme-palettes';

const order = ['simple', 'clean', 'brutal', 'glass', 'clay', 'iron', 'desert', 'forest', 'night', 'action', 'contrast'];

describe('theme catalogue', () => {
  it('lists the eleven themes in order, with simple as the one default', () => {
    expect(themes.map((t) => t.id)).toEqual(order);
    expect(themes.filter((t) => t.default).map((t) => t.id)).toEqual(['simple']);
  });

  // The picker paints these without the stylesheet, so they must be the
  // palettes' own --bg, --surface-1, --accent, --text-primary, --prio-do and --slot-green.
  it.each(order)('%s swatches equal its palette tokens', (id) => {
    const theme = themes.find((t) => t.id === id);
    const palettes = themePalettes[id];
    for (const mode of ['light', 'dark'] as const) {
      const p = palettes && paletteOf(palettes, mode);
      const fromPalette = p && [p['--bg'], p['--surface-1'], p['--accent'], p['--text-primary'], p['--prio-do'], p['--slot-green']];
      expect([mode, theme?.swatches[mode]]).toEqual([mode, fromPalette]);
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
