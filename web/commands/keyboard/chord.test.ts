import { describe, expect, it } from 'vitest';
import { chordMatches, isSingleChord, parseChord } from './chord';
import { ariaKeyshortcuts, displayCombo, hintKeys, isSingleKeyRow, keycapTokens } from './keycaps';

const ev = (code: string, key: string, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey', boolean>> = {}) => ({
  code, key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...mods,
});

const chordOf = (text: string) => {
  const chord = parseChord(text);
  if (!chord) throw new Error(`no chord: ${text}`);
  return chord;
};

describe('parseChord', () => {
  it.each([
    ['Ctrl+K', { code: 'KeyK', key: null, mod: true, alt: false, shift: false }],
    ['?', { code: 'Slash', key: null, mod: false, alt: false, shift: true }],
    ['Ctrl+Shift+M', { code: 'KeyM', key: null, mod: true, alt: false, shift: true }],
    ['Alt+↓', { code: null, key: 'ArrowDown', mod: false, alt: true, shift: false }],
    ['Ctrl+]', { code: 'BracketRight', key: null, mod: true, alt: false, shift: false }],
    ['Esc', { code: null, key: 'Escape', mod: false, alt: false, shift: false }],
    ['Del', { code: null, key: 'Delete', mod: false, alt: false, shift: false }],
    ['F6', { code: null, key: 'F6', mod: false, alt: false, shift: false }],
    ['Cmd+,', { code: 'Comma', key: null, mod: true, alt: false, shift: false }],
    ['Mod+Space', { code: 'Space', key: null, mod: true, alt: false, shift: false }],
  ])('%s', (text, chord) => expect(parseChord(text)).toEqual(chord));

  it.each(['', 'Hyper+K', 'Ctrl+', 'F13', 'Ctrl+Foo', 'k'])('refuses %j', (text) => expect(parseChord(text)).toBeNull());
});

describe('chordMatches', () => {
  const k = parseChord('Ctrl+K');
  const q = parseChord('?');
  it.each([
    ['Ctrl+K by position on an Arabic layout', k, ev('KeyK', 'ن', { ctrlKey: true }), true],
    ['Super arrives as Meta and counts as Mod', k, ev('KeyK', 'k', { metaKey: true }), true],
    ['K without Control', k, ev('KeyK', 'k'), false],
    ['Ctrl+Alt+K', k, ev('KeyK', 'k', { ctrlKey: true, altKey: true }), false],
    ['? is Shift with the slash key', q, ev('Slash', '?', { shiftKey: true }), true],
    ['? needs Shift', q, ev('Slash', '/'), false],
  ])('%s', (_name, chord, event, expected) => expect(chord !== null && chordMatches(event, chord)).toBe(expected));

  it('tells single keys from chords', () => {
    expect(['C', '/', 'Space', 'Delete', '?'].map((t) => isSingleChord(chordOf(t)))).toEqual([true, true, true, true, true]);
    expect(['Ctrl+K', 'Alt+1', 'F2', 'Enter', '↑'].map((t) => isSingleChord(chordOf(t)))).toEqual([false, false, false, false, false]);
  });
});

describe('keycaps on a PC', () => {
  it.each([
    ['Ctrl+K', 'Mod+K', [['Ctrl', 'K']], 'Control+K'],
    ['G+B', 'G then B', [['G'], ['B']], ''],
    ['Ctrl+1…8', 'Mod+1…8', [['Ctrl', '1…8']], ''],
    ['Alt+↓', 'Alt+↓', [['Alt', '↓']], 'Alt+ArrowDown'],
    ['Esc', 'Esc', [['Esc']], 'Escape'],
  ])('%s', (combo, display, caps, aria) => {
    const shown = displayCombo(combo);
    expect(shown).toBe(display);
    expect(keycapTokens(shown, 'pc')).toEqual(caps);
    expect(ariaKeyshortcuts(shown, 'pc')).toBe(aria);
  });

  it('draws Mac glyphs only in the Mac style', () => {
    expect(keycapTokens('Mod+Shift+L', 'mac')).toEqual([['⌘', '⇧', 'L']]);
    expect(ariaKeyshortcuts('Mod+K', 'mac')).toBe('Meta+K');
  });

  it('drops single keys from hints while they are off', () => {
    expect(hintKeys(['Ctrl+K', '/'], false)).toEqual(['Ctrl+K']);
    expect(hintKeys(['G+W', 'Ctrl+1…8'], false)).toEqual(['Ctrl+1…8']);
    expect(hintKeys(['C'], true)).toEqual(['C']);
    expect([isSingleKeyRow(['X']), isSingleKeyRow(['G+W']), isSingleKeyRow(['Alt+↑', 'Alt+↓'])]).toEqual([true, true, false]);
  });
});
