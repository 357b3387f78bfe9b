// The shape of one message-catalogue entry: two texts, or two plural sets.

/** English and Arabic texts; an empty string is a message with no text. */
export type TextPair = readonly [en: string, ar: string];

export type EnglishPlural = { readonly zero?: string; readonly one: string; readonly other: string };

/** Without `zero`, `other` serves for 0. */
export type ArabicPlural = {
  readonly zero?: string;
  readonly one: string;
  readonly two: string;
  readonly few: string;
  readonly many: string;
  readonly other: string;
};

export type PluralPair = readonly [en: EnglishPlural, ar: ArabicPlural];

export type Entry = TextPair | PluralPair;

/** One family file's entries, keyed by the full dotted message key. */
export type FamilyMessages = Readonly<Record<string, Entry>>;
