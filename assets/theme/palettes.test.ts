import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { themes } from './catalogue';
import { paletteOf, themePalettes } from './theme-palettes';
import { accentTokens, paletteTokens, type Mode, type Palette } from './palette';
import { tokenStylesheet } from './stylesheet';

type Rgb = readonly [number, number, number];

function parse(hex: string): { rgb: Rgb; alpha: number } {
  const m = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(hex);
  if (!m?.[1]) throw new Error(`not a hex colour: ${hex}`);
  const n = parseInt(m[1], 16);
  return { rgb: [(n >> 16) & 255, (n >> 8) & 255, n & 255], alpha: m[2] ? parseInt(m[2], 16) / 255 : 1 };
}

const over = (top: Rgb, alpha: number, under: Rgb): Rgb =>
  [0, 1, 2].map((i) => (top[i] ?? 0) * alpha + (under[i] ?? 0) * (1 - alpha)) as unknown as Rgb;

function luminance([r, g, b]: Rgb): number {
  const lin = (c: number) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

/** Contrast of two palette colours; translucent ones are seen over the window background. */
function contrast(p: Palette, fg: string, bg: string): number {
  const base = parse(p['--bg']).rgb;
  const flat = (hex: string) => {
    const c = parse(hex);
    return over(c.rgb, c.alpha, base);
  };
  const [a, b] = [luminance(flat(fg)), luminance(flat(bg))];
  return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
}

const surfaces = ['--bg', '--surface-1', '--surface-2', '--surface-3', '--surface-raised', '--surface-overlay', '--surface-sunken'] as const;
const tones = ['danger', 'warning', 'success', 'info'] as const;
const quadrants = ['do', 'schedule', 'delegate', 'drop'] as const;
const slots = ['red', 'orange', 'yellow', 'lime', 'green', 'teal', 'cyan', 'blue', 'indigo', 'purple', 'pink', 'gray'] as const;

type Need = 'text' | 'fill' | 'graphic';
type Pair = readonly [fg: string, bg: string, need: Need];

// Text on a surface needs 4.5:1 (7:1 in the contrast theme); text on a solid
// fill 4.5:1 everywhere, since fills carry the user's or a status colour;
// borders, focus rings, chart marks and colour chips 3:1.
const pairs: readonly Pair[] = [
  ...surfaces.flatMap((s) => [['--text-primary', s, 'text'], ['--text-secondary', s, 'text']] as const),
  ...(['--bg', '--surface-1', '--surface-2'] as const).flatMap(
    (s) => [['--accent-text', s, 'text'], ['--text-link', s, 'text']] as const,
  ),
  ['--text-inverse', '--text-primary', 'text'],
  ['--accent-subtle-fg', '--accent-subtle-bg', 'text'],
  ['--state-selected-fg', '--state-selected-bg', 'text'],
  ['--chart-axis', '--surface-1', 'text'],
  ...tones.flatMap(
    (t) => [[`--${t}-fg`, `--${t}-bg`, 'text'], [`--${t}-fg`, '--surface-1', 'text'], [`--on-${t}`, `--${t}-solid`, 'fill']] as const,
  ),
  ['--task-todo-fg', '--surface-1', 'text'],
  ['--task-inprogress-fg', '--task-inprogress-bg', 'text'],
  ['--task-done-fg', '--task-done-bg', 'text'],
  ['--task-overdue-fg', '--task-overdue-bg', 'text'],
  ['--task-recurring-fg', '--surface-1', 'text'],
  ['--on-task-done', '--task-done-solid', 'fill'],
  ...quadrants.flatMap(
    (q) => [[`--prio-${q}-fg`, `--prio-${q}-bg`, 'text'], [`--prio-${q}-fg`, '--surface-1', 'text'], [`--prio-${q}`, '--surface-1', 'graphic']] as const,
  ),
  ['--on-accent', '--accent', 'fill'],
  ['--on-accent', '--accent-hover', 'fill'],
  ['--on-accent', '--accent-pressed', 'fill'],
  ['--accent', '--surface-1', 'graphic'],
  ['--focus-ring', '--bg', 'graphic'],
  ['--focus-ring', '--surface-1', 'graphic'],
  ['--border-strong', '--bg', 'graphic'],
  ['--border-strong', '--surface-1', 'graphic'],
  ...[1, 2, 3, 4, 5, 6, 7, 8].map((i) => [`--chart-${i}`, '--surface-1', 'graphic'] as const),
  ...slots.flatMap(
    (s) => [[`--slot-${s}-on`, `--slot-${s}`, 'fill'], [`--slot-${s}-tint-fg`, `--slot-${s}-tint`, 'text'], [`--slot-${s}`, '--surface-1', 'graphic']] as const,
  ),
];

const minimum = (need: Need, themeId: string) =>
  need === 'graphic' ? 3 : need === 'text' && themeId === 'contrast' ? 7 : 4.5;

type Case = readonly [label: string, themeId: string, palette: Palette];

// Every palette, and every palette with each of its accent blocks applied.
const cases: Case[] = themes.flatMap((t) => {
  const palettes = themePalettes[t.id];
  if (!palettes) return [];
  const modes: Mode[] = t.darkOnly ? ['dark'] : ['light', 'dark'];
  return modes.flatMap((mode) => {
    const p = paletteOf(palettes, mode);
    const accents = Object.entries(palettes.accents?.[mode] ?? {});
    return [
      [`${t.id} ${mode}`, t.id, p] as const,
      ...accents.map(([a, block]) => [`${t.id} ${mode} ${a}`, t.id, { ...p, ...block }] as const),
    ];
  });
});

describe('palette contrast', () => {
  it('covers 21 palettes and all 24 accent variants', () => {
    expect(cases).toHaveLength(21 + 24);
  });

  it.each(cases)('%s keeps every text and control pair readable', (_label, themeId, p) => {
    const faults = pairs
      .map(([fg, bg, need]) => ({ fg, bg, need, ratio: contrast(p, p[fg as keyof Palette], p[bg as keyof Palette]) }))
      .filter(({ need, ratio }) => ratio < minimum(need, themeId))
      .map(({ fg, bg, ratio }) => `${fg} on ${bg}: ${ratio.toFixed(2)}`);
    expect(faults).toEqual([]);
  });
});

describe('disabled controls', () => {
  // The sheet's disabled checkbox, switch and radio draw their edge in one
  // token over the disabled fill; the subtle border all but vanished there.
  const later = readFileSync(new URL('../sheet/later.css', import.meta.url), 'utf8');
  const rule = /:is\(\.checkbox, \.switch, \.radio\):is\(:disabled[^{]*\{([^}]*)\}/.exec(later)?.[1] ?? '';
  const edge = /--_bc:\s*var\((--[\w-]+)\)/.exec(rule)?.[1] as keyof Palette | undefined;

  it.each(cases)('%s keeps a disabled box\'s edge visible on its fill', (_label, _themeId, p) => {
    expect(edge).toBeDefined();
    expect(contrast(p, p[edge as keyof Palette], p['--state-disabled-bg'])).toBeGreaterThanOrEqual(2);
  });
});

describe('palette completeness', () => {
  // Parsed from the stylesheet itself, so a rule the generator drops shows here.
  const css = tokenStylesheet();
  const rules = [...css.matchAll(/^([^{}\n]+)\{\n([^}]*)\}/gm)].map((m) => ({
    selector: m[1] ?? '',
    tokens: [...(m[2] ?? '').matchAll(/^ {2}(--[\w-]+):/gm)].map((d) => d[1]),
  }));
  const paletteRules = rules.filter((r) => /^\[data-theme="\w+"\]\[data-mode="\w+"\](,|$)/.test(r.selector) && r.tokens.includes('--bg'));
  const accentRules = rules.filter((r) => r.selector.includes('[data-accent='));

  it('writes one palette rule per theme and mode, the dark-only theme naming both modes', () => {
    expect(paletteRules).toHaveLength(21);
    expect(paletteRules.find((r) => r.selector.startsWith('[data-theme="night"]'))?.selector).toBe(
      '[data-theme="night"][data-mode="light"],[data-theme="night"][data-mode="dark"]',
    );
  });

  it.each(paletteRules.map((r) => [r.selector, r.tokens] as const))('%s sets all 157 tokens', (_sel, tokens) => {
    expect(tokens).toEqual([...paletteTokens]);
  });

  it('writes an accent rule for every accent of every theme in every mode', () => {
    const expected = themes.flatMap((t) => t.accents.map((a) => `${t.id}/${a}`));
    const light = accentRules.filter((r) => r.selector.includes('[data-mode="light"]'));
    const seen = light.map((r) => /theme="(\w+)".*accent="(\w+)"/.exec(r.selector)?.slice(1).join('/'));
    expect(seen).toEqual(expected);
  });

  it.each(accentRules.map((r) => [r.selector, r.tokens] as const))('%s overrides exactly its 14 tokens', (_sel, tokens) => {
    expect(tokens).toEqual([...accentTokens]);
  });

  it.each(themes.filter((t) => t.accents.length > 0).map((t) => [t.id] as const))(
    '%s palettes carry their first accent',
    (id) => {
      const palettes = themePalettes[id];
      const first = themes.find((t) => t.id === id)?.accents[0] ?? '';
      for (const mode of ['light', 'dark'] as const) {
        const block = palettes?.accents?.[mode === 'light' && !palettes.light ? 'dark' : mode]?.[first];
        expect(block).toBeDefined();
        const p = paletteOf(palettes ?? { dark: {} as Palette }, mode);
        for (const [token, value] of Object.entries(block ?? {})) expect([token, p[token as keyof Palette]]).toEqual([token, value]);
      }
    },
  );
});

describe('translucent surfaces over the app backdrop', () => {
  // Glass panels let the backdrop's colour spots through; text must stay
  // readable even where a spot is at full strength under the panel.
  const translucent = cases.filter(([, , p]) => /#[0-9a-f]{6}/i.test(p['--material-app-bg']));

  it('includes the glass palettes', () => {
    expect(translucent.map(([label]) => label)).toEqual(expect.arrayContaining(['glass light', 'glass dark']));
  });

  it.each(translucent)('%s keeps text readable over every spot', (_label, themeId, p) => {
    const spots = [...p['--material-app-bg'].matchAll(/#[0-9a-f]{6}\b/gi)].map((m) => m[0]);
    const faults: string[] = [];
    for (const spot of spots) {
      for (const s of surfaces.slice(1)) {
        const panel = parse(p[s]);
        const seen = over(panel.rgb, panel.alpha, parse(spot).rgb);
        const hex = `#${seen.map((c) => Math.round(c).toString(16).padStart(2, '0')).join('')}`;
        for (const text of ['--text-primary', '--text-secondary'] as const) {
          const ratio = contrast({ ...p, '--bg': hex }, p[text], hex);
          if (ratio < minimum('text', themeId)) faults.push(`${text} on ${s} over ${spot}: ${ratio.toFixed(2)}`);
        }
      }
    }
    expect(faults).toEqual([]);
  });
});
