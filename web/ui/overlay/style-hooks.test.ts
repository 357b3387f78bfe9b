// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { applyStyleHook, engineeringHooks, type HookValue } from './style-hooks';

const el = () => document.createElement('div');

describe('applyStyleHook', () => {
  it('holds every hook, the timer fill with one gradient per side and percent', () => {
    expect(Object.keys(engineeringHooks)).toHaveLength(29);
    const fill = engineeringHooks['timer-window-fill'][0];
    const keywords = fill.kind === 'keyword' ? fill.keywords : [];
    expect(keywords).toHaveLength(202);
    expect(keywords[101]).toBe('linear-gradient(to left, var(--accent-subtle-bg) 0%, transparent 0%)');
  });

  // One row per value kind: how a value becomes text.
  it.each([
    ['a length in px, zero included', 'virt-spacer', [0], 'block-size', '0px'],
    ['a number unchanged, as a custom property', 'drop-depth', [3], '--drop-depth', '3'],
    ['a horizontal translate', 'swipe-offset', [-12], 'transform', 'translateX(-12px)'],
    ['a vertical translate', 'sheet-drag', [40], 'transform', 'translateY(40px)'],
    ['a listed keyword', 'matrix-quad-area', ['2 / 3'], 'grid-area', '2 / 3'],
    ['a later slot, earlier ones left out', 'popover-anchor', [undefined, 24], 'inset-inline-start', '24px'],
  ] as const)('writes %s', (_label, hook, values, property, text) => {
    const target = el();
    applyStyleHook(target, hook, values);
    expect(target.style.getPropertyValue(property)).toBe(text);
  });

  it('removes a property for the empty text and leaves undefined slots alone', () => {
    const target = el();
    applyStyleHook(target, 'popover-anchor', [10, 20, 30]);
    target.style.setProperty('left', '5px');
    applyStyleHook(target, 'popover-anchor', ['', undefined, undefined, undefined, undefined, '']);
    expect([target.style.top, target.style.getPropertyValue('inset-inline-start'), target.style.left]).toEqual(['', '20px', '']);
  });

  it.each([
    ['an unknown hook', 'popover-place', [], 'applyStyleHook: unknown engineering hook popover-place'],
    ['too many values', 'virt-spacer', [1, 2], 'applyStyleHook: virt-spacer takes 1 values'],
    ['an infinite length', 'panel-width', [Infinity], 'applyStyleHook: width of panel-width is not a finite number'],
    ['NaN for a number', 'no-shrink', [NaN], 'applyStyleHook: flex-shrink of no-shrink is not a finite number'],
    ['a number for a keyword', 'ring-accent', [1], 'applyStyleHook: --_rc of ring-accent takes no number'],
    ['a number for a clear slot', 'boot-splash-release', [0], 'applyStyleHook: opacity of boot-splash-release takes no number'],
    ['a foreign keyword', 'ring-accent', ['red'], 'applyStyleHook: "red" is not a value of --_rc in ring-accent'],
    ['free text for a clear slot', 'boot-splash-release', ['1'], 'applyStyleHook: "1" is not a value of opacity in boot-splash-release'],
    ['text for a length', 'virt-spacer', ['10px'], 'applyStyleHook: block-size of virt-spacer is not a finite number'],
  ] as const)('refuses %s', (_label, hook, values, message) => {
    expect(() => applyStyleHook(el(), hook, values as readonly HookValue[])).toThrow(message);
  });

  it('writes the slots before a refused one and none after it', () => {
    const target = el();
    expect(() => applyStyleHook(target, 'fill-scroller', ['none', 1, Infinity, 'auto'])).toThrow();
    expect([target.style.maxHeight, target.style.flexGrow, target.style.flexShrink, target.style.flexBasis]).toEqual(['none', '1', '', '']);
  });
});
