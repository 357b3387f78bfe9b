// Word tokens of a quick-add line and their matching form.
import { foldArabicLetter, isArabicMark } from './text-fold';

export type QuickToken = {
  /** The input between start and end, quote marks included. */
  readonly raw: string;
  readonly start: number;
  readonly end: number;
  /** The raw text without its quote marks. */
  readonly text: string;
  /** Null when the token holds a quoted part: such a token is never interpreted. */
  readonly match: string | null;
  consumed: boolean;
};

/** Digits folded to ASCII, lower case, Arabic marks dropped and letters unified. */
export function matchingForm(text: string): string {
  let out = '';
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    if (isArabicMark(code)) continue;
    out += foldArabicLetter(code) ?? ch.toLowerCase();
  }
  return out;
}

const CLOSING: Readonly<Record<string, string>> = { '"': '"', '«': '»' };

function isSpace(ch: string): boolean {
  return /\s/.test(ch);
}

/**
 * Splits on white space outside quotes. A part in straight double quotes or
 * in « » stays in one token, spaces and all; an unclosed quote runs to the end.
 */
export function tokenize(input: string): QuickToken[] {
  const tokens: QuickToken[] = [];
  let i = 0;
  while (i < input.length) {
    if (isSpace(input[i])) {
      i += 1;
      continue;
    }
    const start = i;
    let text = '';
    let quoted = false;
    while (i < input.length && !isSpace(input[i])) {
      const close = CLOSING[input[i]];
      if (close === undefined) {
        text += input[i];
        i += 1;
        continue;
      }
      quoted = true;
      const end = input.indexOf(close, i + 1);
      const stop = end < 0 ? input.length : end;
      text += input.slice(i + 1, stop);
      i = end < 0 ? input.length : end + 1;
    }
    tokens.push({ raw: input.slice(start, i), start, end: i, text, match: quoted ? null : matchingForm(text), consumed: false });
  }
  return tokens;
}

/** The matching form of the token at i when it is still free to interpret. */
export function freeMatch(tokens: readonly QuickToken[], i: number): string | null {
  const token = tokens[i];
  if (token === undefined || token.consumed) return null;
  return token.match;
}

/** A token of ASCII digits only (after folding), as a number, or null. */
export function digitsOf(tokens: readonly QuickToken[], i: number, maxLength: number): number | null {
  const m = freeMatch(tokens, i);
  if (m === null || m.length > maxLength || !/^\d+$/.test(m)) return null;
  return Number(m);
}
