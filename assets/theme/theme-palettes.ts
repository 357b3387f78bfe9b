// Each theme's palettes by id, for the stylesheet generator and the tests;
// the running UI reads tokens from the stylesheet, never from here.
import type { Mode, Palette, ThemePalettes } from './palette';
import { actionPalettes } from './palettes/action';
import { brutalPalettes } from './palettes/brutal';
import { clayPalettes } from './palettes/clay';
import { cleanPalettes } from './palettes/clean';
import { contrastPalettes } from './palettes/contrast';
import { desertPalettes } from './palettes/desert';
import { forestPalettes } from './palettes/forest';
import { glassPalettes } from './palettes/glass';
import { ironPalettes } from './palettes/iron';
import { nightPalettes } from './palettes/night';
import { simplePalettes } from './palettes/simple';

export const themePalettes: Readonly<Record<string, ThemePalettes>> = Object.freeze({
  simple: simplePalettes,
  clean: cleanPalettes,
  brutal: brutalPalettes,
  glass: glassPalettes,
  clay: clayPalettes,
  iron: ironPalettes,
  desert: desertPalettes,
  forest: forestPalettes,
  night: nightPalettes,
  action: actionPalettes,
  contrast: contrastPalettes,
});

/** The palette a theme paints in a mode; a dark-only theme has one for both. */
export function paletteOf(palettes: ThemePalettes, mode: Mode): Palette {
  return (mode === 'light' && palettes.light) || palettes.dark;
}
