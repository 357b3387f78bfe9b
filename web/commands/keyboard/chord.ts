// Key chords: parsing the shortcut texts of the table and matching key events
// by physical key position, so shortcuts survive the Arabic keyboard layout.

export type ShiftRule = boolean | 'any';

export type Chord = {
  readonly code: string | null;
  readonly key: string | null;
  readonly mod: boolean;
  readonly alt: boolean;
  readonly shift: ShiftRule;
};

export type ChordEvent = {
  readonly code: string;
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
};

const PUNCTUATION: Readonly<Record<string, string>> = {
  '/': 'Slash', ',': 'Comma', '.': 'Period', ';': 'Semicolon', "'": 'Quote', '`': 'Backquote',
  '[': 'BracketLeft', ']': 'BracketRight', '\\': 'Backslash', '-': 'Minus', '=': 'Equal',
};

const NAMED_KEYS: Readonly<Record<string, string>> = {
  Esc: 'Escape', Escape: 'Escape', Enter: 'Enter', Delete: 'Delete', Del: 'Delete', Tab: 'Tab',
  Backspace: 'Backspace', Home: 'Home', End: 'End', PageUp: 'PageUp', PageDown: 'PageDown',
  ContextMenu: 'ContextMenu', '←': 'ArrowLeft', '→': 'ArrowRight', '↑': 'ArrowUp', '↓': 'ArrowDown',
};

const SINGLE_CODES = new Set(['Space', ...Object.values(PUNCTUATION)]);

type KeyPart = { code: string | null; key: string | null; shift?: true };

function keyPart(text: string): KeyPart | null {
  if (/^[A-Z]$/.test(text)) return { code: `Key${text}`, key: null };
  if (/^[0-9]$/.test(text)) return { code: `Digit${text}`, key: null };
  if (text === '?') return { code: 'Slash', key: null, shift: true };
  if (text === 'Space') return { code: 'Space', key: null };
  const punct = PUNCTUATION[text];
  if (punct) return { code: punct, key: null };
  if (/^F([1-9]|1[0-2])$/.test(text)) return { code: null, key: text };
  const named = Object.hasOwn(NAMED_KEYS, text) ? NAMED_KEYS[text] : undefined;
  return named ? { code: null, key: named } : null;
}

/** Parses "Ctrl+Shift+M", "?", "Alt+↓"…; null for a text the table cannot hold. */
export function parseChord(text: string): Chord | null {
  if (text.length === 0) return null;
  const parts = text.endsWith('++') ? [...text.slice(0, -2).split('+').filter(Boolean), '+'] : text.split('+');
  const last = parts.pop();
  if (last === undefined || last === '') return null;
  let mod = false;
  let alt = false;
  let shift = false;
  for (const m of parts) {
    if (m === 'Ctrl' || m === 'Mod' || m === 'Cmd') mod = true;
    else if (m === 'Alt') alt = true;
    else if (m === 'Shift') shift = true;
    else return null;
  }
  const key = keyPart(last);
  if (!key) return null;
  return { code: key.code, key: key.key, mod, alt, shift: shift || key.shift === true };
}

export function chordMatches(event: ChordEvent, chord: Chord): boolean {
  const sameKey = chord.code !== null ? event.code === chord.code : event.key === chord.key;
  if (!sameKey) return false;
  if ((event.ctrlKey || event.metaKey) !== chord.mod || event.altKey !== chord.alt) return false;
  return chord.shift === 'any' || event.shiftKey === chord.shift;
}

/** A key without modifiers that types a character (or Delete): off when single keys are off. */
export function isSingleChord(chord: Chord): boolean {
  if (chord.mod || chord.alt) return false;
  if (chord.key === 'Delete') return true;
  const code = chord.code ?? '';
  return /^(Key[A-Z]|Digit[0-9])$/.test(code) || SINGLE_CODES.has(code);
}
