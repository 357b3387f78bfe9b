// Plural choice by the CLDR rules of the two languages.
import type { Lang, Params, PluralForms } from './types';

// Built once for every instance; Intl.PluralRules carries the CLDR rules.
const rules: Readonly<Record<Lang, Intl.PluralRules>> = Object.freeze({
  en: new Intl.PluralRules('en'),
  ar: new Intl.PluralRules('ar'),
});

export function pluralCategory(lang: Lang, n: number): Intl.LDMLPluralRule {
  return rules[lang].select(n);
}

/** The count of a plural lookup: a numeric `n`, else a numeric `count`, else 0. */
export function countOf(params: Params | undefined): number {
  const n = params?.['n'];
  if (typeof n === 'number') return n;
  const count = params?.['count'];
  if (typeof count === 'number') return count;
  return 0;
}

export function isPluralForms(text: unknown): text is PluralForms {
  return typeof text === 'object' && text !== null && typeof (text as { other?: unknown }).other === 'string';
}

export function choosePluralForm(lang: Lang, forms: PluralForms, count: number): string {
  const byName = forms as Readonly<Partial<Record<Intl.LDMLPluralRule, string>>>;
  // An explicit zero form wins for 0 even in English, whose rules have no zero.
  if (count === 0 && byName.zero !== undefined) return byName.zero;
  return byName[pluralCategory(lang, count)] ?? forms.other;
}
