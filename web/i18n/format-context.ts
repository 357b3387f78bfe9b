// The Intl formats of one language object, each built once per option set
// and kept for the object's life, with the small number helpers on top.
import type { FormatEnv } from './format-env';

export type FormatContext = {
  readonly env: FormatEnv;
  readonly dateFormat: (options: Intl.DateTimeFormatOptions) => Intl.DateTimeFormat;
  readonly relative: () => Intl.RelativeTimeFormat;
  readonly num: (n: number, options?: Intl.NumberFormatOptions) => string;
  /** Two digits, no grouping: a day, a month, minutes. */
  readonly two: (n: number) => string;
  readonly plain: (n: number) => string;
  readonly thisYear: () => number;
};

export function createFormatContext(env: FormatEnv): FormatContext {
  const { locale, clock } = env;
  const numberFormats = new Map<string, Intl.NumberFormat>();
  const dateFormats = new Map<string, Intl.DateTimeFormat>();
  let relative: Intl.RelativeTimeFormat | undefined;
  let plainNumber: Intl.NumberFormat | undefined;
  const numberFormat = (options?: Intl.NumberFormatOptions) => {
    // The bare format is by far the most used; skip the key text for it.
    if (options === undefined) return (plainNumber ??= new Intl.NumberFormat(locale));
    const key = JSON.stringify(options);
    let format = numberFormats.get(key);
    if (!format) numberFormats.set(key, (format = new Intl.NumberFormat(locale, options)));
    return format;
  };
  const dateFormat = (options: Intl.DateTimeFormatOptions) => {
    const key = JSON.stringify(options);
    let format = dateFormats.get(key);
    if (!format) dateFormats.set(key, (format = new Intl.DateTimeFormat(locale, options)));
    return format;
  };
  return {
    env,
    dateFormat,
    relative: () => (relative ??= new Intl.RelativeTimeFormat(locale, { numeric: 'auto', style: 'long' })),
    num: (n, options) => numberFormat(options).format(n),
    two: (n) => numberFormat({ minimumIntegerDigits: 2, useGrouping: false }).format(n),
    plain: (n) => numberFormat({ useGrouping: false }).format(n),
    thisYear: () => clock.now().getFullYear(),
  };
}
