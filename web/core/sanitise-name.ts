// The web twin of the host's attachment file-name cleaning. Both must answer
// the same for every name: an import checks the host's file name against it.
import { K } from './k';

/** "<id>-<name>.part" must fit the 255 bytes of a Linux file name. */
export const attachmentNameMaxBytes = 200;

const REMOVED = new Set(['<', '>', ':', '"', '/', '\\', '|', '?', '*']);
const DEVICE = /^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$/i;

const isRemoved = (c: string): boolean => {
  const cp = c.codePointAt(0) ?? 0;
  return REMOVED.has(c) || cp <= 0x1f || (cp >= 0x7f && cp <= 0x9f);
};

// A lone surrogate stands for U+FFFD, as invalid bytes do on the host.
const wellFormed = (c: string): string => (c.length === 1 && c >= '\uD800' && c <= '\uDFFF' ? '\uFFFD' : c);

const utf8Length = (chars: readonly string[]): number => {
  let n = 0;
  for (const c of chars) {
    const cp = c.codePointAt(0) ?? 0;
    n += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
  return n;
};

function trimDotsAndSpaces(chars: string[]): string[] {
  let end = chars.length;
  while (end > 0 && (chars[end - 1] === '.' || chars[end - 1] === ' ')) end -= 1;
  return chars.slice(0, end);
}

// The host trims only ASCII white space; control characters are already gone.
const trimEndSpace = (text: string): string => text.replace(/[ \t\n\v\f\r]+$/u, '');

function extensionOf(chars: readonly string[], maxChars: number): string[] {
  const dot = chars.lastIndexOf('.');
  if (dot <= 0) return [];
  const ext = chars.slice(dot);
  return ext.length >= maxChars || utf8Length(ext) >= attachmentNameMaxBytes ? [] : ext;
}

function cut(chars: readonly string[], maxChars: number): string[] {
  const ext = extensionOf(chars, maxChars);
  const kept = chars.slice(0, Math.max(0, maxChars - ext.length));
  const budget = attachmentNameMaxBytes - utf8Length(ext);
  let bytes = utf8Length(kept);
  while (bytes > budget) bytes -= utf8Length([kept.pop() ?? '']);
  return [...trimDotsAndSpaces(kept), ...ext];
}

/** Drops reserved and control characters, trailing dots and spaces, escapes device names, cuts long names keeping the extension; "_" when nothing is left. */
export function sanitiseName(name: string, maxChars: number = K.attachmentNameMaxChars): string {
  let chars = trimDotsAndSpaces([...name].map(wellFormed).filter((c) => !isRemoved(c)));
  const dot = chars.indexOf('.');
  const stem = trimEndSpace((dot < 0 ? chars : chars.slice(0, dot)).join(''));
  if (DEVICE.test(stem)) chars = ['_', ...chars];
  if (chars.length > maxChars || utf8Length(chars) > attachmentNameMaxBytes) chars = cut(chars, maxChars);
  return chars.length === 0 ? '_' : chars.join('');
}
