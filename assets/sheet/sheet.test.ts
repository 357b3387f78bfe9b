import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// The component sheets as the page loads them: every @import of style.css in order.
const assets = join(dirname(fileURLToPath(import.meta.url)), '..');
const read = (rel: string) => readFileSync(join(assets, rel), 'utf8');
const imports = [...read('style.css').matchAll(/@import '\.\/([^']+)';/g)].map((m) => m[1] ?? '');
const ownSheets = imports.filter((f) => f.startsWith('sheet/') || f.startsWith('icons/'));
const stripComments = (css: string) => css.replace(/\/\*[\s\S]*?\*\//g, '');
const own = ownSheets.map((f) => [f, stripComments(read(f))] as const);
const ownText = own.map(([, css]) => css).join('\n');
const tokens = read('theme/tokens.css');

const declared = (css: string) => new Set([...css.matchAll(/(?:^|[{;\s])(--[\w-]+)\s*:/g)].map((m) => m[1] ?? ''));
const tokenNames = declared(tokens);
const localNames = declared(ownText);
// Written inline by style templates, or registered with @property.
const templateNames = new Set([
  // Colour slots, ring, chart and cascade values that components set per element.
  '--_c', '--_on', '--_rc', '--_rv', '--_h', '--_rows', '--_seps', '--_gap', '--_ring',
  '--p', '--v', '--x', '--y', '--w', '--h', '--depth', '--drop-depth', '--toast-duration',
  // A sticky window's colour slot tint.
  '--_tint', '--_tintfg', '--_tintb']);
for (const m of ownText.matchAll(/@property\s+(--[\w-]+)/g)) localNames.add(m[1]);

describe('component stylesheet', () => {
  it('loads the token layer first and the later rules last', () => {
    expect(imports.slice(0, 2)).toEqual(['theme/fonts.css', 'theme/tokens.css']);
    expect(imports.at(-1)).toBe('sheet/later.css');
  });

  // Later rules of equal weight win, so the sections must keep this order.
  it.each([
    ['base', 'sheet/base.css', 'sheet/type.css'],
    ['typography', 'sheet/type.css', 'icons/icons.css'],
    ['icons', 'icons/icons.css', 'sheet/keyframes.css'],
    ['keyframes', 'sheet/keyframes.css', 'sheet/layout.css'],
    ['layout utilities', 'sheet/layout.css', 'sheet/kit-controls.css'],
  ])('puts %s before what follows it', (_label, first, next) => {
    expect(imports.indexOf(first)).toBeGreaterThan(1);
    expect(imports.indexOf(first)).toBeLessThan(imports.indexOf(next));
  });

  it('puts every kit block between the utilities and the later rules', () => {
    const kit = imports.filter((f) => f.startsWith('sheet/kit-'));
    expect(kit.length).toBeGreaterThanOrEqual(1);
    for (const f of kit) {
      expect(imports.indexOf(f)).toBeGreaterThan(imports.indexOf('sheet/layout.css'));
      expect(imports.indexOf(f)).toBeLessThan(imports.indexOf('sheet/later.css'));
    }
  });

  it('reads only custom properties that something defines', () => {
    const used = new Set([...ownText.matchAll(/var\(\s*(--[\w-]+)/g)].map((m) => m[1] ?? ''));
    expect(used.size).toBeGreaterThan(100);
    const unknown = [...used].filter(
      (n) => !tokenNames.has(n) && !templateNames.has(n) && !localNames.has(n),
    );
    expect(unknown).toEqual([]);
  });

  it('keeps private properties private to the sheet', () => {
    const stray = [...localNames].filter((n) => !n.startsWith('--_') && !tokenNames.has(n));
    // Only the ring's size is a public knob of a block.
    expect(stray.filter((n) => n !== '--size')).toEqual([]);
  });

  // Themes restyle every block only if no block carries its own colour, font or layer.
  it.each(own.map(([f, css]) => [f, css] as const))('names no raw colour, font or layer in %s', (_f, css) => {
    expect(css.match(/#[0-9a-f]{3,8}\b|\brgba?\(|\bhsla?\(/gi) ?? []).toEqual([]);
    const values = (prop: string) => [...css.matchAll(new RegExp(`${prop}:\\s*([^;}]+)`, 'g'))].map((m) => m[1] ?? '');
    expect(values('font-family').filter((v) => !v.startsWith('var('))).toEqual([]);
    expect(values('z-index').filter((v) => !/^(calc\()?var\(--z-/.test(v))).toEqual([]);
    expect(css.match(/box-shadow:\s*(?:0|[1-9])[^;]*\b(?:black|white|gray|grey)\b/g) ?? []).toEqual([]);
  });

  it('carries no rules for the phone platform or low-power mode', () => {
    expect(ownText).not.toMatch(/data-platform=['"]?phone|\.phone\b|data-power/);
  });

  it('defines every shared keyframe and registers the animated ring value', () => {
    const names = [...ownText.matchAll(/@keyframes\s+([\w-]+)/g)].map((m) => m[1]);
    expect(names).toEqual(
      expect.arrayContaining([
        'niv-spin', 'niv-in', 'niv-fade', 'niv-pop', 'niv-pulse', 'niv-shimmer', 'niv-drop',
        'niv-indeterminate', 'niv-countdown', 'boot-frame', 'boot-check', 'boot-dot', 'boot-sweep',
      ]),
    );
    expect(ownText).toMatch(/@property --_rv\s*\{[^}]*syntax:\s*'<percentage>'[^}]*inherits:\s*false[^}]*initial-value:\s*0%/);
  });
});

const later = stripComments(read('sheet/later.css'));
/** The selector lists of every rule under a given at-rule prelude or attribute. */
const selectorsWith = (css: string, marker: RegExp) =>
  [...css.matchAll(/([^{}]+)\{[^{}]*\}/g)].map((m) => m[1] ?? '').filter((s) => marker.test(s));

describe('later rules', () => {
  const mediaReduced = later.match(/@media \(prefers-reduced-motion: reduce\)\s*\{([\s\S]*?\})\s*\}/)?.[1] ?? '';
  const attrReduced = selectorsWith(later, /data-reduce-motion='reduce'/).join(',');

  // Both the system preference and the root attribute must stop every loop.
  it.each(['.spinner', '.icon--spin', '.skeleton', '.progress__fill', '.toast__bar', '.pulse-dot', '.sync-icon', '.boot-mark__dot', '.boot-track__bar'])(
    'stops %s under reduced motion either way',
    (cls) => {
      expect(mediaReduced).toContain(cls);
      expect(attrReduced).toContain(cls);
    },
  );

  it.each([
    ['ltr text aligns to the end', /\[dir='rtl'\] \.ltr \{[^}]*text-align: end/],
    ['the half-filled check flips', /\[dir='rtl'\] \.task-check:is\(\[data-state='wip'\][^{]*::before \{[^}]*scaleX\(-1\)/],
    ['the chart plot flips', /\[dir='rtl'\] \.chart-box__plot \{[^}]*scaleX\(-1\)/],
    ['Arabic drops display tracking', /:lang\(ar\) \{[^}]*--tracking-display: 0/],
    ['Arabic links sit lower', /:lang\(ar\) :is\(a, \.btn--link\) \{[^}]*text-underline-offset: 3px/],
    ['popovers rise above dialogs', /\.popover \{[^}]*z-index: calc\(var\(--z-dialog\) \+ 5\)/],
    ['the body never scrolls', /body \{[^}]*overflow: hidden/],
    ['coarse pointers grow targets', /@media \(pointer: coarse\)[\s\S]*var\(--size-touch\)/],
  ])('has the rule: %s', (_label, rule) => {
    expect(later).toMatch(rule);
  });
});

/** Class names that selectors in a piece of CSS mention. */
const classesIn = (css: string) =>
  new Set([...css.replace(/\{[^{}]*\}/g, '{}').matchAll(/\.([a-z][\w-]*)/g)].map((m) => m[1] ?? ''));

describe('state rules', () => {
  const earlier = own.filter(([f]) => f !== 'sheet/later.css').map(([, css]) => css).join('\n');
  const defined = classesIn(earlier);
  // Blocks of the shell and other windows whose own rules sit with them, the
  // boot splash (styled inside the page so it paints first), and modifiers
  // that only the later rules style.
  const elsewhere = new Set([
    'sync-icon', 'account-btn', 'sync-btn', 'palette', 'app-panel-scrim', 'sheet--stacked',
    'boot-mark__frame', 'boot-mark__check', 'boot-mark__dot', 'boot-track__bar',
  ]);

  // A misspelt block name in a state rule fails silently in the browser.
  it('names only blocks that the sheets define', () => {
    const used = [...classesIn(later)];
    expect(used.length).toBeGreaterThan(30);
    expect(used.filter((c) => !c.startsWith('is-') && !defined.has(c) && !elsewhere.has(c))).toEqual([]);
  });

  it('registers the edge parts as non-inherited so nested blocks keep their own', () => {
    for (const name of ['--_bw', '--_bc', '--_elev']) {
      expect(ownText).toMatch(new RegExp(`@property ${name}\\s*\\{[^}]*inherits:\\s*false`));
    }
  });

  it.each([
    ['a brutal press sinks into the shadow', later, /\[data-theme='brutal'\] :is\(\.btn--primary, \.btn--secondary\):active[^{]*\{[^}]*translate\(2px, 2px\)[^}]*--_elev: 0 0 transparent/],
    ['a checked disabled box draws its check in the surface colour', later, /\.checkbox:is\(:disabled[^{]*aria-checked='true'[^{]*\{\s*background-color: var\(--text-disabled\);\s*color: var\(--surface-1\)/],
    ['a toast countdown pauses on hover and focus', ownText, /\.toast:is\(:hover, :focus-within\) \.toast__bar \{\s*animation-play-state: paused/],
    ['the last chart tick stays at the end in both directions', later, /\[dir='rtl'\] \.chart-box__xt\.is-end \{\s*transform: none/],
    ['a popover above its anchor drops in', later, /\.popover\[data-side='top'\] \{\s*animation-name: niv-drop/],
    ['a leaving dialog plays its entry backwards', later, /:is\(\.dialog, \.palette\)\.is-leaving \{\s*animation: niv-in var\(--dur-fast\) var\(--ease-exit\) reverse/],
  ])('%s', (_label, css, rule) => {
    expect(css).toMatch(rule);
  });
});
