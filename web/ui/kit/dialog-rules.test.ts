// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { enterSubmits, isEditable, sheetInsets } from './dialog-rules';

const plain = { key: 'Enter', ctrlKey: false, metaKey: false, altKey: false, shiftKey: false };

function dialogWith(html: string): HTMLElement {
  const el = document.createElement('section');
  el.innerHTML = html;
  return el;
}

describe('enterSubmits', () => {
  const d = dialogWith(`
    <input id="a" type="text"><input id="chk" type="checkbox"><input id="b" type="email">
    <textarea id="t"></textarea><input id="off" type="text" disabled>`);
  const at = (id: string) => d.querySelector(`#${id}`) as Element;

  // Only the last enabled text-like input submits; a text area needs Ctrl or Cmd.
  it.each<[string, string, Partial<typeof plain> & { isComposing?: boolean }, boolean]>([
    ['the first of two text inputs', 'a', {}, false],
    ['the last text input', 'b', {}, true],
    ['the last input with Shift', 'b', { shiftKey: true }, false],
    ['the last input while composing', 'b', { isComposing: true }, false],
    ['a checkbox', 'chk', {}, false],
    ['a text area alone', 't', {}, false],
    ['a text area with Ctrl', 't', { ctrlKey: true }, true],
    ['a text area with Cmd', 't', { metaKey: true }, true],
    ['another key', 'b', { key: 'a' }, false],
  ])('%s', (_label, id, keys, want) => {
    expect(enterSubmits({ ...plain, ...keys }, at(id), d)).toBe(want);
  });

  it('leaves Enter to an expanded combobox', () => {
    const c = dialogWith('<input type="text" role="combobox" aria-expanded="true">');
    const input = c.querySelector('input') as Element;
    expect(enterSubmits(plain, input, c)).toBe(false);
    input.setAttribute('aria-expanded', 'false');
    expect(enterSubmits(plain, input, c)).toBe(true);
  });
});

it.each([
  ['<input type="text">', true],
  ['<input type="date">', true],
  ['<input type="checkbox">', false],
  ['<input type="range">', false],
  ['<textarea></textarea>', true],
  ['<div contenteditable="true"></div>', true],
  ['<button></button>', false],
])('treats %s as editable: %s', (html, want) => {
  expect(isEditable(dialogWith(html).firstElementChild)).toBe(want);
});

describe('sheetInsets', () => {
  it.each([
    ['a 1000 by 600 parent', 1000, 600, 220],
    ['a portrait parent', 600, 1000, null],
    ['a narrow landscape parent', 540, 300, null],
    ['exactly the maximum', 560, 300, null],
  ])('%s', (_label, w, h, want) => {
    expect(sheetInsets(w, h, 560)).toBe(want);
  });
});
