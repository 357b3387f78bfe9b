// Keycaps and accessible key names of the shortcut texts. On Linux Mod is
// Control: the caps read Ctrl and aria-keyshortcuts says Control.
import { isSingleChord, parseChord } from './chord';

export type KeycapStyle = 'mac' | 'pc';

export function keycapStyleOf(platform: string, userAgent: string): KeycapStyle {
  return platform.includes('Mac') || userAgent.includes('Mac') ? 'mac' : 'pc';
}

/** "G+W" reads "G then W"; a leading Ctrl reads Mod, which each style draws its own way. */
export function displayCombo(combo: string): string {
  const seq = /^G\+([A-Z])$/.exec(combo);
  if (seq) return `G then ${seq[1]}`;
  return combo.startsWith('Ctrl+') ? `Mod+${combo.slice(5)}` : combo;
}

const MAC_CAPS: Readonly<Record<string, string>> = { Mod: '⌘', Alt: '⌥', Shift: '⇧', Ctrl: '⌃' };

function splitKeys(step: string): string[] {
  if (step.endsWith('++')) return [...step.slice(0, -2).split('+').filter(Boolean), '+'];
  return step.split('+');
}

/** The caps of a combo, step by step. */
export function keycapTokens(combo: string, style: KeycapStyle): string[][] {
  return combo.split(' then ').map((step) =>
    splitKeys(step).map((key) => (style === 'mac' ? MAC_CAPS[key] ?? key : key === 'Mod' ? 'Ctrl' : key)));
}

const ARIA_NAMES: Readonly<Record<string, string>> = {
  Ctrl: 'Control', Cmd: 'Meta', Esc: 'Escape', Del: 'Delete',
  '↑': 'ArrowUp', '↓': 'ArrowDown', '←': 'ArrowLeft', '→': 'ArrowRight',
};

/** The aria-keyshortcuts value; empty for sequences and ranges. */
export function ariaKeyshortcuts(combo: string, style: KeycapStyle): string {
  if (combo.includes(' then ') || /^G\+[A-Z]$/.test(combo) || combo.includes('…')) return '';
  return splitKeys(combo)
    .map((key) => (key === 'Mod' ? (style === 'mac' ? 'Meta' : 'Control') : ARIA_NAMES[key] ?? key))
    .join('+');
}

const SINGLE_KEY_TEXT = /^([A-Z]|\?|G\+[A-Z]|Delete|Space)$/;

export const isSingleKeyRow = (keys: readonly string[]): boolean =>
  keys.length > 0 && keys.every((k) => SINGLE_KEY_TEXT.test(k));

const typesACharacter = (text: string): boolean => {
  if (/^G\+[A-Z]$/.test(text)) return true;
  const chord = parseChord(text);
  return chord !== null && isSingleChord(chord);
};

/** The keys a hint may show: single keys and sequences drop out while single keys are off. */
export function hintKeys(keys: readonly string[], singleKeysOn: boolean): string[] {
  return singleKeysOn ? [...keys] : keys.filter((k) => !typesACharacter(k));
}
