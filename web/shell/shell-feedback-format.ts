// How the main window's feedback shows a message: shortcuts inside a toast or
// banner sentence as key caps, and runs of plain text as one string.
import type { ReactNode } from 'react';
import type { RenderingI18n } from '../app/AppRoot';
import type { MessagePart, Params } from '../i18n/types';
import { keycapParts } from '../views/settings/keycap-parts';

type CapsI18n = Pick<RenderingI18n, 'keycaps' | 'el'>;

/** Parameters that hold a shortcut, by message key. */
const comboParams: Readonly<Record<string, readonly string[]>> = {
  'keyboard.hotkeyConflict': ['shortcut'],
  'set.keys.conflict': ['hotkey'],
};

/** Parameters that hold single keys, each word one cap ("← →" gives two). */
const keyParams: Readonly<Record<string, readonly string[]>> = {
  'board.kbMove': ['arrows', 'space', 'esc'],
};

const capsOfWords = (i18n: CapsI18n, words: string): MessagePart =>
  i18n.el('span', { class: 'kbd-combo', dir: 'ltr' }, ...words.split(/\s+/).filter(Boolean).map((k) => i18n.el('kbd', { class: 'kbd' }, k)));

export function desktopFormatParams(i18n: CapsI18n, os: string): (key: string, params: Params) => Params {
  return (key, params) => {
    const combos = comboParams[key] ?? [];
    const keys = keyParams[key] ?? [];
    if (combos.length === 0 && keys.length === 0) return params;
    const out: Record<string, Params[string]> = { ...params };
    for (const name of combos) {
      const value = params[name];
      if (typeof value === 'string' && value.trim() !== '') out[name] = keycapParts(i18n, value, os);
    }
    for (const name of keys) {
      const value = params[name];
      if (typeof value === 'string' && value.trim() !== '') out[name] = capsOfWords(i18n, value);
    }
    return out;
  };
}

/** Adjacent strings of a rendered message joined, so the text reads as one node between elements. */
export function joinTextPieces(nodes: ReactNode[]): ReactNode[] {
  const out: ReactNode[] = [];
  for (const node of nodes) {
    const last = out.length - 1;
    if (typeof node === 'string' && typeof out[last] === 'string') out[last] = `${out[last] as string}${node}`;
    else out.push(node);
  }
  return out;
}
