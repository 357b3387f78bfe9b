// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DirectionContext } from '../overlay/direction';
import { rovingStep, useRovingFocus, type RovingOptions } from './roving';

afterEach(cleanup);

describe('rovingStep', () => {
  const none = () => false;
  const only = (...ids: number[]) => (i: number) => !ids.includes(i);
  // Wrapping, direction, grid rows and disabled items are where groups go wrong.
  it.each([
    ['rtl toolbar: ArrowLeft moves forward', 'ArrowLeft', 1, { count: 4 }, 'rtl', 2],
    ['ltr toolbar: ArrowLeft moves back', 'ArrowLeft', 1, { count: 4 }, 'ltr', 0],
    ['vertical ignores horizontal arrows', 'ArrowRight', 1, { count: 4, orientation: 'vertical' }, 'ltr', null],
    ['vertical loop wraps last to first', 'ArrowDown', 3, { count: 4, orientation: 'vertical' }, 'ltr', 0],
    ['vertical without loop stops at the end', 'ArrowDown', 3, { count: 4, orientation: 'vertical', loop: false }, 'ltr', null],
    ['first item wraps back to the last', 'ArrowLeft', 0, { count: 4 }, 'ltr', 3],
    ['both: ArrowDown steps by one', 'ArrowDown', 1, { count: 4, orientation: 'both' }, 'ltr', 2],
    ['grid: ArrowDown moves a row', 'ArrowDown', 2, { count: 20, orientation: 'grid', columns: 7 }, 'ltr', 9],
    ['grid: ArrowDown on the last row stays', 'ArrowDown', 15, { count: 20, orientation: 'grid', columns: 7 }, 'ltr', null],
    ['grid: ArrowRight wraps at the end', 'ArrowRight', 19, { count: 20, orientation: 'grid', columns: 7 }, 'ltr', 0],
    ['skips disabled items', 'ArrowRight', 0, { count: 4, isDisabled: only(3) }, 'ltr', 3],
    ['all disabled gives nothing', 'ArrowRight', 0, { count: 4, isDisabled: () => true }, 'ltr', null],
    ['a lone enabled item returns to itself', 'ArrowRight', 1, { count: 3, isDisabled: only(1) }, 'ltr', 1],
    ['Home skips disabled first items', 'Home', 3, { count: 4, isDisabled: only(2, 3) }, 'ltr', 2],
    ['End of the group', 'End', 0, { count: 4, isDisabled: none }, 'ltr', 3],
    ['End of the row in a grid', 'End', 8, { count: 20, orientation: 'grid', columns: 7, homeEnd: 'row' }, 'ltr', 13],
    ['Home of the last, short row', 'Home', 19, { count: 20, orientation: 'grid', columns: 7, homeEnd: 'row' }, 'ltr', 14],
    ['Home when turned off', 'Home', 2, { count: 4, homeEnd: false }, 'ltr', null],
    ['an empty group', 'ArrowRight', 0, { count: 0 }, 'ltr', null],
    ['a letter', 'a', 0, { count: 4 }, 'ltr', null],
  ] as const)('%s', (_label, key, current, options, dir, expected) => {
    expect(rovingStep(key, current, options as RovingOptions, dir)).toBe(expected);
  });
});

function Toolbar(props: Partial<RovingOptions> & { readonly onChange?: RovingOptions['onActiveIndexChange'] }) {
  const [active, setActive] = useState(0);
  const { getItemProps } = useRovingFocus({
    count: 3,
    activeIndex: active,
    ...props,
    onActiveIndexChange: (i, cause) => {
      props.onChange?.(i, cause);
      setActive(i);
    },
  });
  return (
    <div role="toolbar">
      {['a', 'b', 'c'].map((name, i) => <button key={name} id={name} {...getItemProps(i)}>{name}</button>)}
    </div>
  );
}

const tabIndexes = () => [...document.querySelectorAll('button')].map((b) => b.tabIndex);

describe('useRovingFocus', () => {
  it('moves focus and the single tab stop with the arrows', () => {
    const onChange = vi.fn();
    render(<DirectionContext.Provider value="rtl"><Toolbar onChange={onChange} /></DirectionContext.Provider>);
    expect(tabIndexes()).toEqual([0, -1, -1]);
    const first = document.getElementById('a') as HTMLElement;
    first.focus();
    expect(fireEvent.keyDown(first, { key: 'ArrowLeft' })).toBe(false);
    expect(document.activeElement?.id).toBe('b');
    expect(onChange).toHaveBeenCalledWith(1, 'key');
    expect(tabIndexes()).toEqual([-1, 0, -1]);
  });

  it('reports focus that arrives from outside the keys, such as a click', () => {
    const onChange = vi.fn();
    render(<Toolbar onChange={onChange} />);
    fireEvent.focus(document.getElementById('c') as HTMLElement);
    expect(onChange).toHaveBeenCalledWith(2, 'focus');
  });

  it('selects on each key even when the index stays, and leaves keys with Ctrl alone', () => {
    const onSelect = vi.fn();
    render(<Toolbar selectOnKey onSelect={onSelect} isDisabled={(i) => i !== 0} />);
    const first = document.getElementById('a') as HTMLElement;
    fireEvent.keyDown(first, { key: 'ArrowRight' });
    expect(onSelect).toHaveBeenCalledWith(0);
    expect(fireEvent.keyDown(first, { key: 'ArrowRight', ctrlKey: true })).toBe(true);
    expect(onSelect).toHaveBeenCalledTimes(1);
  });

  it('does not prevent arrows when every item is disabled', () => {
    render(<Toolbar isDisabled={() => true} />);
    expect(fireEvent.keyDown(document.getElementById('a') as HTMLElement, { key: 'ArrowRight' })).toBe(true);
  });

  it('writes no tab index when told not to', () => {
    render(<Toolbar writeTabIndex={false} />);
    expect([...document.querySelectorAll('button')].some((b) => b.hasAttribute('tabindex'))).toBe(false);
  });
});
