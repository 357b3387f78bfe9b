import { describe, expect, it } from 'vitest';
import { chordFromKeyEvent, formatChord, isDefaultCaptureHotkey, tryRegisterHotkey, type ChordKeyEvent } from './capture-chord';

const press = (key: string, code: string, mods: Partial<ChordKeyEvent> = {}): ChordKeyEvent =>
  ({ key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...mods });

describe('capture chords', () => {
  // The code decides the key, so layouts that type other letters record the same chord.
  it.each([
    ['Ctrl+Alt+K', press('k', 'KeyK', { ctrlKey: true, altKey: true }), 'Ctrl+Alt+K'],
    ['the Arabic layout', press('ن', 'KeyK', { ctrlKey: true, altKey: true }), 'Ctrl+Alt+K'],
    ['every modifier in canonical order', press('1', 'Digit1', { metaKey: true, shiftKey: true, altKey: true, ctrlKey: true }), 'Ctrl+Alt+Shift+Meta+1'],
    ['a function key', press('F5', 'F5', { altKey: true }), 'Alt+F5'],
    ['the default chord', press(' ', 'Space', { ctrlKey: true, shiftKey: true }), 'Ctrl+Shift+Space'],
    ['Cmd as Meta', press('k', 'KeyK', { metaKey: true }), 'Meta+K'],
    ['a bare key keeps no modifier', press('k', 'KeyK'), 'K'],
  ])('reads %s', (_label, event, text) => {
    const chord = chordFromKeyEvent(event);
    expect(chord).not.toBeNull();
    expect(formatChord(chord as NonNullable<typeof chord>)).toBe(text);
  });

  it.each([
    ['Shift alone', press('Shift', 'ShiftLeft', { shiftKey: true })],
    ['Control alone', press('Control', 'ControlLeft', { ctrlKey: true })],
    ['Alt alone', press('Alt', 'AltLeft', { altKey: true })],
    ['Meta alone', press('Meta', 'MetaLeft', { metaKey: true })],
    ['a punctuation key', press('/', 'Slash', { ctrlKey: true })],
    ['F13', press('F13', 'F13', { ctrlKey: true })],
  ])('gives no chord for %s', (_label, event) => {
    expect(chordFromKeyEvent(event)).toBeNull();
  });

  it('writes modifiers in canonical order whatever order they come in', () => {
    expect(formatChord({ mods: ['Meta', 'Shift', 'Ctrl'], key: 'K' })).toBe('Ctrl+Shift+Meta+K');
  });

  it('knows the default capture hotkey', () => {
    expect(isDefaultCaptureHotkey('Ctrl+Shift+Space')).toBe(true);
    expect(isDefaultCaptureHotkey('Ctrl+Alt+K')).toBe(false);
  });
});

describe('tryRegisterHotkey', () => {
  it.each([
    ['without a client', null, { status: 'ok' }],
    ['with the client answer', { register: async () => ({ status: 'conflict' as const, reason: 'taken' }) }, { status: 'conflict', reason: 'taken' }],
    ['when the client throws', { register: async () => { throw new Error('boom'); } }, { status: 'conflict' }],
  ])('answers %s', async (_label, client, expected) => {
    expect(await tryRegisterHotkey(client, 'Ctrl+Alt+K')).toEqual(expected);
  });
});
