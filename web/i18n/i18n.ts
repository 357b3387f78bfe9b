// The language object of a window: message look-up, plurals, markup,
// parameters, direction isolation, formatters and input parsers.
import { K } from '../core/k';
import { ariaKeys, keycaps } from './keycaps';
import { createFormatters } from './format';
import { fillParams, parseMarkup } from './markup';
import * as parse from './parse';
import { choosePluralForm, countOf, isPluralForms, pluralCategory } from './plural';
import { FSI, LRI, PDI, isEmptyMsg, msgToHtml, msgToText } from './render';
import type {
  Catalogue,
  Clock,
  DateFormat,
  Digits,
  ElementPart,
  Lang,
  LtrPart,
  MarkupRule,
  MessagePart,
  Params,
  Person,
  Text,
  UserPart,
} from './types';

export type I18nOptions = {
  readonly lang: string;
  readonly clock: Clock;
  readonly digits?: Digits;
  readonly messages?: Catalogue;
  readonly markupAllowlist?: readonly MarkupRule[];
  readonly report?: (message: string, key: string) => void;
  readonly region?: string;
  readonly weekStart?: number | null;
  readonly dateFormat?: DateFormat;
};

const DEFAULT_ALLOW: readonly MarkupRule[] = Object.freeze([Object.freeze({ tag: 'strong', attrs: Object.freeze([]) })]);
const CONSTANTS = ['pinMin', 'pinMax', 'effortDefault'] as const;
type ConstantName = (typeof CONSTANTS)[number];

const isLang = (value: string): value is Lang => value === 'en' || value === 'ar';

function regionOf(lang: Lang, region: string | undefined): string {
  const trimmed = region?.trim() ?? '';
  if (trimmed === '' || trimmed.toLowerCase() === 'auto') return lang === 'ar' ? 'SA' : 'US';
  return trimmed.toUpperCase();
}

export function localeOf(lang: Lang, digits: Digits): string {
  return lang === 'ar' ? `ar-SA-u-ca-gregory-nu-${digits}` : 'en-US-u-nu-latn';
}

// One closure owns the instance's caches: formats, parsed texts, reports.
export function createI18n(options: I18nOptions) {
  if (!isLang(options.lang)) throw new RangeError(`Unsupported language: ${String(options.lang)}`);
  const lang: Lang = options.lang;
  const digits = options.digits ?? 'latn';
  const messages: Catalogue = options.messages ?? {};
  const allow = options.markupAllowlist ?? DEFAULT_ALLOW;
  const report = options.report ?? ((message: string, key: string) => console.error(message, key));
  const locale = localeOf(lang, digits);
  const parsed = new Map<string, readonly MessagePart[]>();
  const reported = new Set<string>();

  const reportOnce = (message: string, key: string) => {
    const id = `${message}\u0000${key}`;
    if (reported.has(id)) return;
    reported.add(id);
    report(message, key);
  };

  const has = (key: string) => Object.hasOwn(messages, key);
  const constants: Readonly<Record<ConstantName, number>> = { pinMin: K.pinMin, pinMax: K.pinMax, effortDefault: K.effortDefault };
  const numberText = (n: number) => fmt.num(n);
  const paramContext = {
    number: numberText,
    fallback: (name: string) => ((CONSTANTS as readonly string[]).includes(name) ? constants[name as ConstantName] : undefined),
  };

  function textOf(key: string, params: Params | undefined): string | undefined {
    const entry = messages[key];
    if (!entry) return undefined;
    const ar = entry[1];
    const text: Text = lang === 'ar' && ar !== undefined && ar !== null ? ar : entry[0];
    return isPluralForms(text) ? choosePluralForm(lang, text, countOf(params)) : text;
  }

  function t(key: string, params: Params = {}): readonly MessagePart[] {
    const text = textOf(key, params);
    if (text === undefined) {
      reportOnce('[i18n] missing key', key);
      return [`\u27e6${key}\u27e7`];
    }
    if (text === '') return [];
    let nodes = parsed.get(text);
    if (!nodes) parsed.set(text, (nodes = parseMarkup(text, allow)));
    return fillParams(nodes, params, paramContext);
  }

  const tt = (key: string, params?: Params) => msgToText(t(key, params));

  const fmt = createFormatters({
    lang,
    locale,
    digits,
    region: regionOf(lang, options.region),
    weekStart: options.weekStart ?? undefined,
    dateFormat: options.dateFormat ?? 'auto',
    clock: options.clock,
    tt,
  });

  function variantKey(key: string, person: Person): string {
    if (person.self) return `${key}.self`;
    if (person.gender === 'feminine') return `${key}.f`;
    if (person.gender === 'masculine') return has(`${key}.m`) ? `${key}.m` : key;
    if (has(`${key}.named`)) return `${key}.named`;
    if (has(`${key}.m`)) {
      reportOnce('[i18n] missing variant', `${key}.named`);
      return `${key}.m`;
    }
    return key;
  }

  const collator = new Intl.Collator(locale, { sensitivity: 'base', numeric: true });
  const listFormat = new Intl.ListFormat(locale, { type: 'conjunction' });

  function listAnd(items: readonly MessagePart[]): readonly MessagePart[] {
    // Format placeholders, then put each item's own part back in its place.
    const slots = items.map((_, i) => `\ue000${i}\ue000`);
    const out: MessagePart[] = [];
    for (const piece of listFormat.formatToParts(slots)) {
      if (piece.type === 'literal') out.push(piece.value);
      else out.push(items[Number(piece.value.replace(/\ue000/g, ''))] as MessagePart);
    }
    return out;
  }

  function countUnit(key: string, n: number): string {
    // Drop the leading number in either script, with its separators and blanks.
    return tt(key, { n }).replace(/^[\d\u0660-\u0669\u06f0-\u06f9.,\u066b\u066c\u00a0\u202f\s]*/u, '');
  }

  function day(offset: number, hour = 9, minute = 0): Date {
    const now = options.clock.now();
    return new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset, hour, minute);
  }

  function L(value: unknown): unknown {
    if (typeof value !== 'object' || value === null || !('en' in value)) return value;
    const pair = value as { en: unknown; ar?: unknown };
    return lang === 'ar' && pair.ar !== undefined && pair.ar !== null && pair.ar !== '' ? pair.ar : pair.en;
  }

  return Object.freeze({
    lang,
    dir: lang === 'ar' ? ('rtl' as const) : ('ltr' as const),
    locale,
    t,
    tt,
    raw: (text: string) => text,
    el: (tag: string, attrs: Readonly<Record<string, string>> = {}, ...children: MessagePart[]): ElementPart => ({ tag, attrs, children }),
    U: (text: string): UserPart => ({ u: text }),
    ltr: (text: string, as: 'bdi' | 'span' = 'bdi'): LtrPart => ({ ltr: text, as }),
    L,
    has,
    fmt,
    K: constants,
    now: () => options.clock.now(),
    day,
    plural: (n: number) => pluralCategory(lang, n),
    compare: (a: string, b: string) => collator.compare(a, b),
    list: (items: readonly string[]) => items.join(lang === 'ar' ? '، ' : ', '),
    listAnd,
    countUnit,
    variantKey,
    kindKey: (prefix: string, kind: string) => `${prefix}.${kind}`,
    isolate: (text: string) => FSI + text + PDI,
    isolateLtr: (text: string) => LRI + text + PDI,
    msgToHtml: (parts: readonly MessagePart[]) => msgToHtml(parts, allow),
    msgToText,
    isEmptyMsg,
    keycaps,
    ariaKeys,
    parse: Object.freeze({ digits: parse.digits, number: parse.number, duration: parse.duration }),
  });
}

export type I18n = ReturnType<typeof createI18n>;
