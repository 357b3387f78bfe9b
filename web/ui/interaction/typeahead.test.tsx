// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useListNav, type ListNavOptions } from './list-nav';
import { typeaheadMatch, useTypeahead } from './typeahead';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('typeaheadMatch', () => {
  const labels = ['Bravo', 'Beta', ' alpha ', 'Charlie'];
  // A repeated letter cycles from after the active item; other text may stay on it.
  it.each([
    ['one letter keeps the active match', 0, 'b', 0],
    ['a repeated letter moves to the next match', 0, 'bb', 1],
    ['a repeated letter wraps around', 1, 'bbb', 0],
    ['a prefix is searched from the active item', 0, 'be', 1],
    ['labels are trimmed and case folded', 3, 'AL', 2],
    ['no active item starts at the top', -1, 'c', 3],
    ['nothing starts with the text', 0, 'zz', null],
  ])('%s', (_label, active, typed, expected) => {
    expect(typeaheadMatch(labels, active, typed)).toBe(expected);
  });
});

function Typing({ onMatch, resetMs }: { readonly onMatch: (i: number) => void; readonly resetMs?: number }) {
  const [active, setActive] = useState(0);
  const onKeyDown = useTypeahead({
    labels: () => ['Bravo', 'Beta', 'Alpha', 'Big top'],
    activeIndex: active,
    onMatch: (i) => {
      onMatch(i);
      setActive(i);
    },
    resetMs,
  });
  return <div data-testid="list" tabIndex={0} onKeyDown={onKeyDown} />;
}

describe('useTypeahead', () => {
  it('selects Beta after b twice and after b then e', () => {
    const onMatch = vi.fn();
    const { getByTestId } = render(<Typing onMatch={onMatch} />);
    const list = getByTestId('list');
    fireEvent.keyDown(list, { key: 'b' });
    fireEvent.keyDown(list, { key: 'b' });
    expect(onMatch).toHaveBeenLastCalledWith(1);
    vi.advanceTimersByTime(500);
    onMatch.mockClear();
    fireEvent.keyDown(list, { key: 'b' });
    expect(onMatch).not.toHaveBeenCalled();
    fireEvent.keyDown(list, { key: 'i' });
    expect(onMatch).toHaveBeenLastCalledWith(3);
  });

  it('starts a new word after the reset delay', () => {
    const onMatch = vi.fn();
    const { getByTestId } = render(<Typing onMatch={onMatch} resetMs={100} />);
    const list = getByTestId('list');
    fireEvent.keyDown(list, { key: 'a' });
    expect(onMatch).toHaveBeenLastCalledWith(2);
    vi.advanceTimersByTime(100);
    // Without the reset "ab" would match nothing.
    fireEvent.keyDown(list, { key: 'b' });
    expect(onMatch).toHaveBeenLastCalledWith(3);
  });

  it('takes a space only inside a word and prevents unmatched letters', () => {
    const onMatch = vi.fn();
    const { getByTestId } = render(<Typing onMatch={onMatch} />);
    const list = getByTestId('list');
    expect(fireEvent.keyDown(list, { key: ' ' })).toBe(true);
    expect(fireEvent.keyDown(list, { key: 'z' })).toBe(false);
    expect(fireEvent.keyDown(list, { key: 'a', ctrlKey: true })).toBe(true);
    vi.advanceTimersByTime(500);
    fireEvent.keyDown(list, { key: 'b' });
    fireEvent.keyDown(list, { key: 'i' });
    expect(fireEvent.keyDown(list, { key: ' ' })).toBe(false);
    fireEvent.keyDown(list, { key: 't' });
    expect(onMatch).toHaveBeenLastCalledWith(3);
  });
});

function ListBox(props: Partial<ListNavOptions> & { readonly count: number; readonly onPick: (i: number) => void }) {
  const [active, setActive] = useState(props.activeIndex ?? 0);
  const onKeyDown = useListNav({ ...props, activeIndex: active, onActiveIndexChange: setActive });
  return <div data-testid="lb" data-active={active} tabIndex={0} onKeyDown={onKeyDown} />;
}

describe('useListNav', () => {
  // Moves clamp to the list; picking skips disabled or missing items.
  it.each([
    ['down', 3, ['ArrowDown'], 4],
    ['up past the top', 0, ['ArrowUp'], 0],
    ['page down clamps to the end', 5, ['PageDown'], 9],
    ['page up by eight', 9, ['PageUp'], 1],
    ['end', 2, ['End'], 9],
    ['home', 7, ['Home'], 0],
  ])('moves with %s', (_label, start, keys, expected) => {
    const { getByTestId } = render(<ListBox count={10} activeIndex={start} onPick={vi.fn()} />);
    for (const key of keys) fireEvent.keyDown(getByTestId('lb'), { key });
    expect(getByTestId('lb').dataset.active).toBe(String(expected));
  });

  it.each([
    ['Enter on an enabled item', 'Enter', false, 2, [2], false],
    ['Space on a disabled item', ' ', true, 2, [], false],
    ['Tab, letting focus move on', 'Tab', false, 2, [2], true],
    ['Enter with nothing active', 'Enter', false, -1, [], false],
  ])('picks with %s', (_label, key, disabled, active, picked, passes) => {
    const onPick = vi.fn();
    const { getByTestId } = render(
      <ListBox count={4} activeIndex={active} onPick={onPick} isDisabled={() => disabled} />,
    );
    expect(fireEvent.keyDown(getByTestId('lb'), { key })).toBe(passes);
    expect(onPick.mock.calls.map((c) => c[0])).toEqual(picked);
  });

  it('lets typeahead take letters before the verbs', () => {
    const { getByTestId } = render(
      <ListBox count={3} onPick={vi.fn()} labels={() => ['one', 'two', 'three']} />,
    );
    fireEvent.keyDown(getByTestId('lb'), { key: 't' });
    expect(getByTestId('lb').dataset.active).toBe('1');
    fireEvent.keyDown(getByTestId('lb'), { key: 'h' });
    expect(getByTestId('lb').dataset.active).toBe('2');
  });
});
