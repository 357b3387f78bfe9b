// A file name the host accepts for a 1.x attachment copy: no folder, no control character.

/** Not empty, not "." or "..", nothing below U+0020, nothing from U+007F to U+009F, none of "/", "\" and ":". */
export function isBareName(name: string): boolean {
  if (name === '' || name === '.' || name === '..') return false;
  for (const ch of name) {
    const c = ch.codePointAt(0) as number; // a for-of over a string yields whole code points
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || ch === '/' || ch === '\\' || ch === ':') return false;
  }
  return true;
}
