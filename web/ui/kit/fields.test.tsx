// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { installPointerEvent } from '../interaction/pointer-event.test-support';
import { ariaKeysOf } from './aria-keys';
import { AutosizeTextArea, rowsFor } from './AutosizeTextArea';
import { codeDigits } from './code-text';
import { FormField } from './FormField';
import { InlineEdit } from './InlineEdit';
import { renderKit } from './kit-test-support';
import { NumberField } from './NumberField';
import { stepFrom } from './number-steps';
import { OneTimeCodeField } from './OneTimeCodeField';
import { SearchField } from './SearchField';
import { TextField } from './TextField';
import { parse } from './parse-for-tests';

beforeAll(installPointerEvent);
afterEach(cleanup);

describe('ariaKeysOf', () => {
  // PC names on Linux; chords and pointer gestures have no ARIA form.
  it.each([
    ['Mod+K', 'win', 'Control+K'],
    ['Mod+Shift+K', 'mac', 'Meta+Shift+K'],
    ['Ctrl+Alt+↑', 'win', 'Control+Alt+ArrowUp'],
    ['Esc', 'win', 'Escape'],
    ['Del', 'win', 'Delete'],
    ['Cmd+→', 'mac', 'Meta+ArrowRight'],
    ['G then U', 'win', undefined],
    ['<drag>', 'win', undefined],
    ['', 'win', undefined],
  ] as const)('states %s on %s as %s', (combo, os, expected) => {
    expect(ariaKeysOf(combo, os)).toBe(expected);
  });
});

describe('typed text', () => {
  // Arabic-Indic and Persian digits become Western; everything else goes.
  it.each([
    ['Arabic-Indic digits with a space', '١٢٣ ٤٥٦', 6, '123456'],
    ['letters and dashes', 'a1-2b3', 6, '123'],
    ['too long', '12345678', 6, '123456'],
    ['Persian digits', '۱۲۳', 4, '123'],
  ])('keeps the code digits of %s', (_label, text, length, expected) => {
    expect(codeDigits(text, length)).toBe(expected);
  });

  // Integers only, clamped, from the integer or the minimum or 0.
  it.each([
    ['typed above the maximum', '5', 1, { max: 3 }, 3],
    ['empty with a minimum', '', 1, { min: 2 }, 3],
    ['empty without bounds', '', -1, {}, -1],
    ['a fraction counts as none', '2.5', 10, { min: 0 }, 10],
    ['Arabic-Indic digits', '٧', 1, {}, 8],
  ])('steps %s', (_label, text, delta, bounds, expected) => {
    expect(stepFrom(text, delta, bounds, parse)).toBe(expected);
  });

  it.each([
    ['text taller than the rows', { scrollHeight: 108, padding: 8, lineHeight: 20 }, 3, undefined, 5],
    ['short text', { scrollHeight: 28, padding: 8, lineHeight: 20 }, 3, undefined, 3],
    ['a maximum height', { scrollHeight: 408, padding: 8, lineHeight: 20 }, 3, 108, 5],
    ['no line height yet', { scrollHeight: 408, padding: 8, lineHeight: 0 }, 2, undefined, 2],
  ])('sizes a text area for %s', (_label, box, min, max, expected) => {
    expect(rowsFor(box, min, max)).toBe(expected);
  });
});

describe('FormField', () => {
  it('gives its id and description to the first text field only', () => {
    renderKit(
      <FormField label="Name" hint="Shown to others" count="3/40">
        <TextField />
        <TextField aria="second" />
      </FormField>,
    );
    const [first, second] = screen.getAllByRole('textbox');
    expect(screen.getByLabelText(/Name/)).toBe(first);
    expect(first?.getAttribute('aria-describedby')?.split(' ')).toHaveLength(2);
    expect([second?.id, second?.hasAttribute('aria-describedby')]).toEqual(['', false]);
  });

  it('shows only the error, as an alert, when it has an error and a hint', () => {
    renderKit(<FormField label="Name" hint="Hint" error="Too long"><TextField error /></FormField>);
    expect(screen.getByRole('alert').textContent).toBe('Too long');
    expect(screen.queryByText('Hint')).toBeNull();
    expect(screen.getByRole('textbox').getAttribute('aria-invalid')).toBe('true');
  });
});

describe('NumberField', () => {
  it('commits 3 after typing 5 into a field with max 3 and pressing ArrowUp', () => {
    const onCommit = vi.fn();
    renderKit(<NumberField max={3} min={0} aria="Count" onCommit={onCommit} />);
    const input = screen.getByRole('spinbutton', { name: 'Count' });
    fireEvent.change(input, { target: { value: '5' } });
    fireEvent.keyDown(input, { key: 'ArrowUp' });
    expect(onCommit).toHaveBeenLastCalledWith(3);
    expect((input as HTMLInputElement).value).toBe('3');
    expect(screen.getByRole('button', { name: 'Increase' }).getAttribute('aria-disabled')).toBe('true');
  });

  // Keys by verb; Enter and blur commit the clamped integer, or null for text that is not one.
  it.each([
    ['PageDown', '20', { key: 'PageDown' }, 10],
    ['Home', '20', { key: 'Home' }, 0],
    ['End', '20', { key: 'End' }, 50],
    ['Enter on a fraction', '2.5', { key: 'Enter' }, null],
    ['Enter above the maximum', '99', { key: 'Enter' }, 50],
  ])('handles %s', (_label, text, key, committed) => {
    const onCommit = vi.fn();
    renderKit(<NumberField defaultValue={text} min={0} max={50} aria="n" onCommit={onCommit} />);
    fireEvent.keyDown(screen.getByRole('spinbutton'), key);
    expect(onCommit).toHaveBeenLastCalledWith(committed);
  });

  it('repeats while a step button is held and stops on release', () => {
    vi.useFakeTimers();
    try {
      const onCommit = vi.fn();
      renderKit(<NumberField defaultValue="0" aria="n" onCommit={onCommit} />);
      const up = screen.getByRole('button', { name: 'Increase' });
      fireEvent.pointerDown(up, { button: 0 });
      act(() => vi.advanceTimersByTime(400 + 80 * 3));
      fireEvent.pointerUp(up);
      act(() => vi.advanceTimersByTime(1000));
      expect(onCommit.mock.calls.map((c) => c[0])).toEqual([1, 2, 3, 4]);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('SearchField', () => {
  it('fires one query with all three letters typed within the pause', () => {
    vi.useFakeTimers();
    try {
      const onQuery = vi.fn();
      const onValueChange = vi.fn();
      renderKit(<SearchField aria="Find" onQuery={onQuery} onValueChange={onValueChange} />);
      const box = screen.getByRole('searchbox');
      for (const text of ['a', 'ab', 'abc']) fireEvent.change(box, { target: { value: text } });
      act(() => vi.advanceTimersByTime(150));
      expect(onValueChange).toHaveBeenCalledTimes(3);
      expect(onQuery.mock.calls).toEqual([['abc']]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('clears a non-empty field on Escape and passes Escape on from an empty one', () => {
    const onEscapeEmpty = vi.fn();
    renderKit(<SearchField aria="Find" defaultValue="x" onEscapeEmpty={onEscapeEmpty} />);
    const box = screen.getByRole('searchbox');
    expect(fireEvent.keyDown(box, { key: 'Escape' })).toBe(false);
    expect((box as HTMLInputElement).value).toBe('');
    expect(fireEvent.keyDown(box, { key: 'Escape' })).toBe(true);
    expect(onEscapeEmpty).toHaveBeenCalledOnce();
  });

  it('matches plain text: a pattern is passed on as typed', () => {
    const onValueChange = vi.fn();
    renderKit(<SearchField aria="Find" onValueChange={onValueChange} />);
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '.*(' } });
    expect(onValueChange).toHaveBeenCalledWith('.*(');
  });
});

describe('OneTimeCodeField', () => {
  it('completes from six pasted Arabic-Indic digits with a space among them', () => {
    const onComplete = vi.fn();
    renderKit(<OneTimeCodeField aria="Code" onComplete={onComplete} />);
    const input = screen.getByLabelText('Code');
    fireEvent.paste(input, { clipboardData: { getData: () => '١٢٣ ٤٥٦' } });
    expect(onComplete).toHaveBeenCalledWith('123456');
    expect([...document.querySelectorAll('.code-field__cell')].map((c) => c.textContent).join('')).toBe('123456');
    expect(document.querySelector('.code-field__sep')).not.toBeNull();
  });
});

describe('InlineEdit', () => {
  function Rename({ onCommit }: { onCommit: (t: string) => void }) {
    const [editing, setEditing] = useState(false);
    return <InlineEdit text="Home" editing={editing} onStart={() => setEditing(true)} onCancel={() => setEditing(false)} onCommit={(t) => { onCommit(t); setEditing(false); }} />;
  }

  it.each([
    ['commits the draft on Enter once', 'Enter', [['Work']]],
    ['restores and cancels on Escape', 'Escape', []],
  ])('%s', (_label, key, commits) => {
    const onCommit = vi.fn();
    renderKit(<Rename onCommit={onCommit} />);
    fireEvent.click(screen.getByRole('button'));
    const input = screen.getByRole('textbox');
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: 'Work' } });
    fireEvent.keyDown(input, { key });
    expect(onCommit.mock.calls).toEqual(commits);
    expect(screen.getByRole('button').textContent).toBe('Home');
  });
});

describe('AutosizeTextArea', () => {
  // WebKitGTK answers CSS.supports for field-sizing either way; both paths must hold.
  it.each([
    ['the browser sizes the field', true, '2'],
    ['the field counts its lines', false, '5'],
  ])('keeps or sets its rows when %s', (_label, supported, rows) => {
    const saved = globalThis.CSS;
    globalThis.CSS = { supports: () => supported } as unknown as typeof CSS;
    const scroll = vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(108);
    const box = { paddingTop: '4px', paddingBottom: '4px', lineHeight: '20px', getPropertyValue: () => '' };
    const style = vi.spyOn(window, 'getComputedStyle').mockReturnValue(box as unknown as CSSStyleDeclaration);
    try {
      renderKit(<AutosizeTextArea rows={2} defaultValue={'a\nb\nc\nd\ne'} aria="Notes" />);
      expect(document.querySelector('textarea')?.getAttribute('rows')).toBe(rows);
    } finally {
      scroll.mockRestore();
      style.mockRestore();
      globalThis.CSS = saved;
    }
  });

  it('measures text typed at the end at its size, and at the smallest size after any other change', () => {
    const saved = globalThis.CSS;
    globalThis.CSS = { supports: () => false } as unknown as typeof CSS;
    const scroll = vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockReturnValue(108);
    const box = { paddingTop: '4px', paddingBottom: '4px', lineHeight: '20px', getPropertyValue: () => '' };
    const style = vi.spyOn(window, 'getComputedStyle').mockReturnValue(box as unknown as CSSStyleDeclaration);
    const rowsSet = vi.spyOn(HTMLTextAreaElement.prototype, 'rows', 'set');
    const area = (value: string) => <AutosizeTextArea rows={2} value={value} aria="Notes" onValueChange={() => {}} />;
    try {
      const { rerender } = render(area('a\nb'));
      const setsOn = (value: string) => {
        rowsSet.mockClear();
        rerender(area(value));
        return rowsSet.mock.calls.map(([n]) => n);
      };
      // A shrink to two rows would be a second layout of the whole text on each key.
      expect(setsOn('a\nb\nc')).toEqual([5]);
      expect(setsOn('a\nc')).toEqual([2, 5]);
      expect(setsOn('x\na\nc')).toEqual([2, 5]);
      expect(document.querySelector('textarea')?.getAttribute('rows')).toBe('5');
    } finally {
      rowsSet.mockRestore();
      scroll.mockRestore();
      style.mockRestore();
      globalThis.CSS = saved;
    }
  });
});
