// Text folds for matching: the plain query fold, the search fold that keeps
// source positions, and the Arabic letter folds quick add shares with search.

/** Query and title fold of list views: NFKC, then locale-neutral lower case. */
export function foldText(text: string): string {
  return text.normalize('NFKC').toLowerCase();
}

// Records of one snapshot are never mutated, so a fold cached per record
// object stays right; a changed task is a new object.
const foldedTexts = new WeakMap<object, { readonly title: string; readonly notes: string }>();

/** The folded title and notes of a record, folded once per record object. */
export function foldedTaskText(task: { readonly title: string; readonly notes?: string | null }): {
  readonly title: string;
  readonly notes: string;
} {
  let folded = foldedTexts.get(task);
  if (folded === undefined) {
    folded = { title: foldText(task.title), notes: foldText(task.notes ?? '') };
    foldedTexts.set(task, folded);
  }
  return folded;
}

/** Arabic-Indic and extended Arabic-Indic digits as ASCII digits; the rest kept. */
export function foldArabicDigits(text: string): string {
  let out = '';
  for (const char of text) {
    const code = char.codePointAt(0) ?? 0;
    if (code >= 0x0660 && code <= 0x0669) out += String.fromCharCode(0x30 + code - 0x0660);
    else if (code >= 0x06f0 && code <= 0x06f9) out += String.fromCharCode(0x30 + code - 0x06f0);
    else out += char;
  }
  return out;
}

/** Tatweel, harakat and the superscript alef: dropped by every fold. */
export function isArabicMark(code: number): boolean {
  return code === 0x0640 || (code >= 0x064b && code <= 0x065f) || code === 0x0670;
}

/**
 * The Arabic letter or digit fold of one code point, or null when the code
 * point is not one of the folded letters or digits.
 */
export function foldArabicLetter(code: number): string | null {
  if (code >= 0x0660 && code <= 0x0669) return String.fromCharCode(0x30 + code - 0x0660);
  if (code >= 0x06f0 && code <= 0x06f9) return String.fromCharCode(0x30 + code - 0x06f0);
  switch (code) {
    case 0x0622: // آ
    case 0x0623: // أ
    case 0x0625: // إ
    case 0x0671: // ٱ
      return '\u0627';
    case 0x0649: // ى
      return '\u064A';
    case 0x0629: // ة
      return '\u0647';
    default:
      return null;
  }
}

/** The text without tatweel and Arabic marks, unit by unit. */
export function dropArabicMarks(text: string): string {
  let out = '';
  for (let i = 0; i < text.length; i += 1) {
    if (!isArabicMark(text.charCodeAt(i))) out += text[i];
  }
  return out;
}

const COMBINING = /[\u0300-\u036f]/g;
const ARABIC_DECOMPOSED: ReadonlySet<number> = new Set([0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x06c0, 0x06c2, 0x06d3]);

/** Search fold of one character (a code point as text); '' when dropped. */
function foldSearchChar(ch: string): string {
  const code = ch.codePointAt(0) ?? 0;
  if (code < 0x80) return code >= 0x41 && code <= 0x5a ? String.fromCharCode(code + 32) : ch;
  if (isArabicMark(code)) return '';
  const arabic = foldArabicLetter(code);
  if (arabic !== null) return arabic;
  // The rest of the Arabic block is caseless and has no decomposition
  // apart from these letters with hamza; skipping NFD there keeps Arabic
  // text as cheap to fold as ASCII.
  if (code >= 0x0600 && code <= 0x06ff && !ARABIC_DECOMPOSED.has(code)) return ch;
  // A letter with hamza decomposes to its base and U+0654: drop that mark as the
  // decomposed spelling does, so both spellings fold alike.
  return dropArabicMarks(ch.normalize('NFD').replace(COMBINING, '')).toLowerCase();
}

/**
 * A folded text with, for every UTF-16 unit of `text`, the source span it
 * came from: `starts[i]` is where its source character begins, `ends[i]`
 * where the source that belongs to it ends.
 */
export type FoldedText = {
  readonly text: string;
  readonly starts: readonly number[];
  readonly ends: readonly number[];
};

export function searchFold(source: string): FoldedText {
  let text = '';
  const starts: number[] = [];
  const ends: number[] = [];
  let at = 0;
  for (const ch of source) {
    const next = at + ch.length;
    const folded = foldSearchChar(ch);
    if (folded === '') {
      // A dropped mark belongs to the character before it, so a highlight
      // that ends on that character covers its marks too.
      if (ends.length > 0 && ends[ends.length - 1] === at) ends[ends.length - 1] = next;
    } else {
      text += folded;
      for (let i = 0; i < folded.length; i += 1) {
        starts.push(at);
        ends.push(next);
      }
    }
    at = next;
  }
  return { text, starts, ends };
}

/** Search fold of a query: folded and trimmed. */
export function searchFoldQuery(query: string): string {
  return searchFold(query).text.trim();
}

export type TextRange = { readonly start: number; readonly end: number };

/** The source range of the folded span [from, to), which must not be empty. */
export function sourceRangeOf(folded: FoldedText, from: number, to: number): TextRange {
  return { start: folded.starts[from], end: folded.ends[to - 1] };
}

/** The source range of the first match of an already folded query, or null. */
export function findFolded(folded: FoldedText, foldedQuery: string): TextRange | null {
  if (foldedQuery === '') return null;
  const at = folded.text.indexOf(foldedQuery);
  return at < 0 ? null : sourceRangeOf(folded, at, at + foldedQuery.length);
}
