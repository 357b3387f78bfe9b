// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DirectionContext } from '../overlay/direction';
import { navKeyOf, useNavKeys, type NavHandlers } from './nav-keys';

afterEach(cleanup);

describe('navKeyOf', () => {
  // Only a visual mapping in right-to-left swaps the horizontal arrows.
  it.each([
    ['ArrowRight in ltr', 'ArrowRight', 'ltr', true, 'next'],
    ['ArrowRight, visual rtl', 'ArrowRight', 'rtl', true, 'prev'],
    ['ArrowLeft, visual rtl', 'ArrowLeft', 'rtl', true, 'next'],
    ['ArrowLeft, logical rtl', 'ArrowLeft', 'rtl', false, 'prev'],
    ['space', ' ', 'ltr', false, 'space'],
    ['PageDown', 'PageDown', 'rtl', true, 'pageDown'],
    ['a letter', 'a', 'ltr', false, null],
    ['an inherited object key', 'toString', 'ltr', false, null],
  ] as const)('maps %s', (_label, key, dir, visual, verb) => {
    expect(navKeyOf(key, dir, visual)).toBe(verb);
  });
});

function Keys({ handlers }: { readonly handlers: NavHandlers }) {
  const onKeyDown = useNavKeys(handlers, { visual: true });
  return <div data-testid="box" tabIndex={0} onKeyDown={onKeyDown} />;
}

describe('useNavKeys', () => {
  it('calls the handler of the verb in the subtree direction and prevents the default', () => {
    const next = vi.fn();
    const { getByTestId } = render(
      <DirectionContext.Provider value="rtl"><Keys handlers={{ next }} /></DirectionContext.Provider>,
    );
    expect(fireEvent.keyDown(getByTestId('box'), { key: 'ArrowLeft' })).toBe(false);
    expect(next).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['with Ctrl held', { key: 'ArrowDown', ctrlKey: true }],
    ['during composition', { key: 'ArrowDown', isComposing: true }],
    ['without a handler for the verb', { key: 'ArrowUp' }],
  ])('leaves a key alone %s', (_label, init) => {
    const down = vi.fn();
    const { getByTestId } = render(<Keys handlers={{ down }} />);
    expect(fireEvent.keyDown(getByTestId('box'), init)).toBe(true);
    expect(down).not.toHaveBeenCalled();
  });
});
