// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { createProtoStyle, protoStyle, type StyleKey, type StyleValue } from './proto-style';
import { styleTemplates, type StyleTemplate } from './style-templates';

const development = createProtoStyle({ templates: styleTemplates, production: false });
const production = createProtoStyle({ templates: styleTemplates, production: true });
const call = (fn: typeof protoStyle, key: string, values: readonly StyleValue[]) => fn(key as StyleKey, values);

describe('protoStyle', () => {
  it('checks values as a development build under test', () => {
    expect(() => protoStyle('overlays.9f3221a7', [Infinity])).toThrow();
  });

  // One row per way a value reaches the object: kinds of param, slot names,
  // swatch colours, camel case, custom properties, skipped parts and hooks.
  it.each([
    ['a slot name after "--slot-"', 'ui.4fafec47', ['teal'], { '--_c': 'var(--slot-teal)' }],
    ['slot names followed by a suffix', 'external.7228f5d4', ['red', 'blue'], { '--_c': 'var(--slot-red)', '--_on': 'var(--slot-blue-on)' }],
    ['a number with its unit', 'overlays.9f3221a7', [120], { width: '120px' }],
    ['a token reference', 'views.8a8ef348', ['var(--space-12)'], { '--w': 'var(--space-12)' }],
    ['a theme swatch colour', 'external.2272b170', ['#4f4cda'], { background: '#4f4cda' }],
    ['a number in a css param', 'ui.7a2efcf9', [3], { '--depth': '3' }],
    ['a number and a css param in one value', 'ui.e7fa271c', [40, 'var(--x_1)'], { '--v': '40%var(--x_1)' }],
    ['hyphenated names camel-cased', 'views.dcb9b6f3', [120, 200, 400], { gridTemplateColumns: '120px 200px', minWidth: '400px' }],
    ['a template without params', 'views.f1ea1409', [], { height: '48px', boxShadow: 'none' }],
    ['a trailing separator ignored', 'ui-more.291889cc', [8], { width: '8px' }],
    ['a template with no declaration', 'external.a0064450', ['var(--a)'], {}],
    ['hook slots, empty and left-out values adding nothing', 'popover-anchor', [10, '', undefined, 5], { top: '10px', maxHeight: '5px' }],
    ['a hook translate', 'swipe-offset', [-4], { transform: 'translateX(-4px)' }],
    ['a hook custom property', 'drop-depth', [2], { '--drop-depth': '2' }],
    ['a hook keyword', 'ring-accent', ['var(--accent)'], { '--_rc': 'var(--accent)' }],
  ] as const)('writes %s', (_label, key, values, style) => {
    expect(call(development, key, values)).toEqual(style);
  });

  it('hands React custom properties and camel-cased names it applies', () => {
    const { container } = render(<div style={protoStyle('views.70c42bae', [4, 8, 'teal'])} />);
    const div = container.firstElementChild as HTMLElement;
    expect([div.style.top, div.style.getPropertyValue('--_c')]).toEqual(['8px', 'var(--slot-teal)']);
  });

  // Values that could smuggle other declarations or URLs into a style are
  // value errors: thrown in development, the one declaration dropped in production.
  it.each([
    ['a token after "--slot-"', 'ui.4fafec47', ['var(--accent)'], 'protoStyle: css param 0 of ui.4fafec47 is not a token reference', {}],
    ['an unknown slot name', 'ui.4fafec47', ['violet'], 'protoStyle: css param 0 of ui.4fafec47 is not a token reference', {}],
    ['an infinite number', 'overlays.9f3221a7', [Infinity], 'protoStyle: number param 0 of overlays.9f3221a7 is not a finite number', {}],
    ['text for a number', 'overlays.9f3221a7', ['120'], 'protoStyle: number param 0 of overlays.9f3221a7 is not a finite number', {}],
    ['a raw length for css', 'views.8a8ef348', ['12px'], 'protoStyle: css param 0 of views.8a8ef348 is not a token reference', {}],
    ['an injected declaration', 'external.7d75dfc9', ['red;background:url(x)'], 'protoStyle: css param 0 of external.7d75dfc9 is not a token reference', {}],
    ['a token with trailing text', 'external.7d75dfc9', ['var(--a) url(x)'], 'protoStyle: css param 0 of external.7d75dfc9 is not a token reference', {}],
    ['upper case in a token', 'external.7d75dfc9', ['var(--Accent)'], 'protoStyle: css param 0 of external.7d75dfc9 is not a token reference', {}],
    ['NaN in one of three declarations', 'extras.fa3623a3', [1, 2, NaN, 'red', 'red', 'red'], 'protoStyle: number param 2 of extras.fa3623a3 is not a finite number',
      { insetInlineStart: '1px', width: '2px', '--_c': 'var(--slot-red)', '--_t': 'var(--slot-red-tint)', '--_tf': 'var(--slot-red-tint-fg)' }],
    ['a foreign hook keyword', 'ring-accent', ['red'], 'protoStyle: "red" is not a value of --_rc in ring-accent', {}],
    ['a number for a hook keyword', 'ring-accent', [1], 'protoStyle: --_rc of ring-accent takes no number', {}],
    ['an infinite hook length', 'fill-scroller', ['none', 1, Infinity], 'protoStyle: flex-shrink of fill-scroller is not a finite number', { maxHeight: 'none', flexGrow: '1' }],
  ] as const)('refuses %s', (_label, key, values, message, kept) => {
    expect(() => call(development, key, values)).toThrow(message);
    expect(call(production, key, values)).toEqual(kept);
  });

  it('lets production give a template fewer values, leaving out what they fill', () => {
    expect(() => call(development, 'views.dcb9b6f3', [1, 2])).toThrow('protoStyle: views.dcb9b6f3 takes 3 values, got 2');
    expect(call(production, 'views.dcb9b6f3', [1, 2])).toEqual({ gridTemplateColumns: '1px 2px' });
  });

  const odd = (template: Partial<StyleTemplate>): StyleTemplate =>
    ({ template: 'width:{0}px', properties: ['width'], params: [{ kind: 'number', unit: 'px' }], sources: [], passThrough: false, ...template });
  const oddTable = createProtoStyle({
    production: true,
    templates: new Map([['ui.pass', odd({ passThrough: true })], ['ui.gap', odd({ template: 'width:{1}px' })]]),
  });

  // Mistakes in the key or the table throw in every build.
  it.each([
    ['an unknown key', development, 'ui.00000000', [], 'protoStyle: unknown style hook ui.00000000'],
    ['the generated-table note', production, '$generated', [], 'protoStyle: unknown style hook $generated'],
    ['too many values for a template', production, 'overlays.9f3221a7', [1, 2], 'protoStyle: overlays.9f3221a7 takes 1 values, got 2'],
    ['too many values for a hook', production, 'virt-spacer', [1, 2], 'protoStyle: virt-spacer takes 1 values, got 2'],
    ['a pass-through template', oddTable, 'ui.pass', [1], 'protoStyle: ui.pass is a pass-through hook'],
    ['a placeholder without a param', oddTable, 'ui.gap', [1], 'protoStyle: ui.gap has no param 1'],
  ] as const)('throws for %s', (_label, fn, key, values, message) => {
    expect(() => call(fn, key, values)).toThrow(message);
  });
});
