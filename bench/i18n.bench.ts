// Message look-up and formatting as a list row does them on every render.
// Each group pairs the runtime with a plain template string or a format
// built on every call; Vitest prints the ratio between them.
import { bench, describe } from 'vitest';
import { createI18n } from '../web/i18n/i18n';
import type { Catalogue } from '../web/i18n/types';

const ROWS = 1_000;
const messages: Catalogue = {
  'tasks.n': [
    { one: '{n} task', other: '{n} tasks' },
    { zero: 'لا مهام', one: 'مهمة واحدة', two: 'مهمتان', few: '{n} مهام', many: '{n} مهمة', other: '{n} مهمة' },
  ],
  'list.owned': ['“{title}” belongs to <strong>{who}</strong>', '«{title}» تخص <strong>{who}</strong>'],
};
const clock = { now: () => new Date(2026, 2, 10, 12) };
const ar = createI18n({ lang: 'ar', digits: 'arab', clock, messages });
const titles = Array.from({ length: ROWS }, (_, i) => `مهمة ${i}`);
const dates = Array.from({ length: ROWS }, (_, i) => new Date(2026, 2, 1 + (i % 60)));

describe('message look-up per row', () => {
  // The least a look-up can do: fill placeholders with a regular expression and escape.
  const escape = (text: string) => text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
  const owned = '«{title}» تخص <strong>{who}</strong>';
  const count = '{n} مهمة';
  let _sink = 0;
  bench('baseline: regular-expression fill', () => {
    for (let i = 0; i < ROWS; i += 1) {
      const values: Record<string, string> = { title: escape(titles[i] as string), who: 'Rana', n: String(i) };
      _sink += owned.replace(/\{(\w+)\}/g, (_, name: string) => values[name] ?? '').length;
      _sink += count.replace(/\{(\w+)\}/g, (_, name: string) => values[name] ?? '').length;
    }
  });
  bench('t with plural, markup and user text', () => {
    for (let i = 0; i < ROWS; i += 1) {
      _sink += ar.msgToHtml(ar.t('list.owned', { title: ar.U(titles[i] as string), who: 'Rana' })).length;
      _sink += ar.tt('tasks.n', { n: i }).length;
    }
  });
});

describe('date per row', () => {
  bench('baseline: a new format every call', () => {
    for (const d of dates) new Intl.DateTimeFormat(ar.locale, { month: 'short', day: 'numeric' }).format(d);
  });
  bench('fmt.date with the cached format', () => {
    for (const d of dates) ar.fmt.date(d, 'short');
  });
});
