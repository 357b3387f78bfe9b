import { describe, expect, it } from 'vitest';
import { catalogueJson, defaultThemeStylesheet, fontStylesheet, tokenStylesheet } from './stylesheet';

// The committed outputs are what the page and the host embed; regenerate them
// with `npx vitest run assets/theme -u` after changing the design data.
describe('generated design files', () => {
  it.each([
    ['token layer', 'tokens.css', tokenStylesheet],
    ['font faces', 'fonts.css', fontStylesheet],
    ['catalogue for the host', 'themes.json', catalogueJson],
    ['default theme rules for the host', 'default-theme.css', defaultThemeStylesheet],
  ])('%s match the design data', async (_label, file, generate) => {
    await expect(generate()).toMatchFileSnapshot(`./${file}`);
  });
});

// Controls draw border, edge and elevation as one shadow list: a "none" in
// it voids the list, and every unchecked box and field lost its border.
it('never writes an edge that voids the shadow list it joins', () => {
  expect(tokenStylesheet()).not.toMatch(/--material-edge: none/);
  expect(defaultThemeStylesheet()).not.toMatch(/--material-edge: none/);
});
