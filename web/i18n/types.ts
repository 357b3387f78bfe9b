// Shapes shared by the language runtime's modules.
import type { ArabicPlural, EnglishPlural } from '../../assets/catalogue/entry';

export type Lang = 'en' | 'ar';
export type Digits = 'latn' | 'arab';
export type DateFormat = 'auto' | 'dmy' | 'mdy' | 'ymd' | 'text';

/** User-entered text: shown as written and isolated for direction. */
export type UserPart = { readonly u: string };
/** A left-to-right fragment (an address, a key combination). */
export type LtrPart = { readonly ltr: string; readonly as: 'bdi' | 'span' };
export type ElementPart = {
  readonly tag: string;
  readonly attrs: Readonly<Record<string, string>>;
  readonly children: readonly MessagePart[];
};
export type MessagePart = string | UserPart | LtrPart | ElementPart;

export type ParamValue = string | number | boolean | null | undefined | MessagePart | readonly MessagePart[];
export type Params = Readonly<Record<string, ParamValue>>;

export type PluralForms = EnglishPlural | ArabicPlural;
export type Text = string | PluralForms;

/**
 * One catalogue entry as the runtime reads it. The Arabic member may be
 * absent in a partial catalogue, and then English is shown.
 */
export type CatalogueEntry = readonly [en: Text, ar?: Text | null];
export type Catalogue = Readonly<Record<string, CatalogueEntry>>;

export type MarkupRule = { readonly tag: string; readonly attrs: readonly string[] };

export type Clock = { readonly now: () => Date };

export type DateValue = Date | string | null | undefined;

export type Person = { readonly self?: boolean; readonly gender?: 'masculine' | 'feminine' | null };
