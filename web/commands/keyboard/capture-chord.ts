// The capture hotkey's chords: read from a key press, written in canonical
// order, and tried with the platform's global-shortcut client.
import { K } from '../../core/k';

export type HotkeyMod = 'Ctrl' | 'Alt' | 'Shift' | 'Meta';
export type CaptureChord = { readonly mods: readonly HotkeyMod[]; readonly key: string };
export type HotkeyRegistration =
  | { readonly status: 'ok' }
  | { readonly status: 'conflict'; readonly reason?: string }
  // No global-shortcut service answers on this desktop.
  | { readonly status: 'unavailable'; readonly reason?: string };
export type HotkeyClient = { register(chord: string): Promise<HotkeyRegistration> };

const MOD_ORDER: readonly HotkeyMod[] = ['Ctrl', 'Alt', 'Shift', 'Meta'];
const BARE_MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'Meta']);
const NAMED_KEYS = new Set([
  'Space', 'Enter', 'Tab', 'Backspace', 'Delete', 'Insert', 'Home', 'End', 'PageUp', 'PageDown',
  'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Escape',
]);

export type ChordKeyEvent = Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>;

// The physical code names the key, so a chord recorded on the Arabic layout is the same chord.
function keyOfCode(code: string): string | null {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1] as string;
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1] as string;
  if (/^F([1-9]|1[0-2])$/.test(code)) return code;
  return NAMED_KEYS.has(code) ? code : null;
}

/** The chord of a key press, or null for a bare modifier or a key a chord cannot hold. */
export function chordFromKeyEvent(event: ChordKeyEvent): CaptureChord | null {
  if (BARE_MODIFIERS.has(event.key)) return null;
  const key = keyOfCode(event.code);
  if (key === null) return null;
  const flags: Record<HotkeyMod, boolean> = { Ctrl: event.ctrlKey, Alt: event.altKey, Shift: event.shiftKey, Meta: event.metaKey };
  return { mods: MOD_ORDER.filter((m) => flags[m]), key };
}

export function formatChord(chord: CaptureChord): string {
  const mods = MOD_ORDER.filter((m) => chord.mods.includes(m));
  return [...mods, chord.key].join('+');
}

export const captureHotkeyDefault = (): string => K.captureHotkeyDefault;
export const isDefaultCaptureHotkey = (chord: string): boolean => chord === K.captureHotkeyDefault;

/** Registers through the client; without one the chord is simply accepted. */
export async function tryRegisterHotkey(client: HotkeyClient | null, chord: string): Promise<HotkeyRegistration> {
  if (!client) return { status: 'ok' };
  try {
    return await client.register(chord);
  } catch {
    return { status: 'conflict' };
  }
}

const MODS = new Set<string>(MOD_ORDER);

/** A chord's modifiers and key; repeats are not checked. */
export function parseChord(text: string): CaptureChord | null {
  const parts = text.split('+');
  const key = parts.pop() ?? '';
  if (key === '' || !parts.every((p) => MODS.has(p))) return null;
  return { mods: parts as HotkeyMod[], key };
}

export const isValidChord = (text: string): boolean => (parseChord(text)?.mods.length ?? 0) > 0;

const HOST_MODS: Readonly<Record<string, string>> = { Ctrl: 'Control', Alt: 'Alt', Shift: 'Shift', Meta: 'Super' };
const ARROWS: Readonly<Record<string, string>> = { ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right' };
const HOST_KEYS = new Set(['Space', 'Enter', 'Tab', 'Backspace', 'Delete', 'Insert', 'Home', 'End', 'PageUp', 'PageDown', 'Escape']);

/** The global-shortcut service's accelerator ("Control+Shift+Space"), or null. */
export function toHostAccelerator(chord: string): string | null {
  const parts = chord.split('+');
  const key = parts.pop() ?? '';
  if (key === '' || parts.length === 0) return null;
  const mods: string[] = [];
  for (const part of parts) {
    const mapped = HOST_MODS[part];
    if (mapped === undefined || mods.includes(mapped)) return null;
    mods.push(mapped);
  }
  let hostKey: string | null = null;
  if (/^[A-Z0-9]$/.test(key) || /^F([1-9]|1[0-2])$/.test(key) || HOST_KEYS.has(key)) hostKey = key;
  else if (ARROWS[key] !== undefined) hostKey = ARROWS[key];
  return hostKey === null ? null : [...mods, hostKey].join('+');
}
