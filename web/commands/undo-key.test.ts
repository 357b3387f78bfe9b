import { describe, expect, it } from 'vitest';
import { isUndoKey, type KeyTarget } from './undo-key';

const el = (tagName: string, attrs: Record<string, string> = {}, extra: Partial<KeyTarget> = {}): KeyTarget => ({
  tagName, getAttribute: (n) => attrs[n] ?? null, parentElement: null, ...extra,
});
const key = (target: unknown, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'shiftKey' | 'altKey', boolean>> = { ctrlKey: true }) => ({
  code: 'KeyZ', ctrlKey: false, metaKey: false, shiftKey: false, altKey: false, target, ...mods,
});

describe('isUndoKey', () => {
  it.each([
    ['Ctrl+Z on the page', key(el('DIV')), true],
    ['Meta+Z on the page', key(el('DIV'), { metaKey: true }), true],
    ['Ctrl+Meta+Z', key(el('DIV'), { ctrlKey: true, metaKey: true }), false],
    ['Ctrl+Shift+Z', key(el('DIV'), { ctrlKey: true, shiftKey: true }), false],
    ['Ctrl+Z in a text area', key(el('TEXTAREA')), false],
    ['Ctrl+Z in a text input', key(el('INPUT', {}, { type: 'search' })), false],
    ['Ctrl+Z on a checkbox', key(el('INPUT', {}, { type: 'checkbox' })), true],
    ['Ctrl+Z inside a textbox role', key(el('SPAN', {}, { parentElement: el('DIV', { role: 'textbox' }) })), false],
    ['Ctrl+Z inside an editable block', key(el('B', {}, { parentElement: el('DIV', { contenteditable: '' }) })), false],
  ])('%s', (_label, event, expected) => {
    expect(isUndoKey(event)).toBe(expected);
  });
});
