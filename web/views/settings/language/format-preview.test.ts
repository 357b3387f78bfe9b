// The language page's preview and date samples in both languages, with
// either digit set and every week start.
import { describe, expect, it } from 'vitest';
import { messages } from '../../../../assets/catalogue/messages';
import { createI18n } from '../../../i18n/i18n';
import type { Digits, Lang } from '../../../i18n/types';
import { dateFormats, formatDateSample, formatPreviewLines, oneOfOr, regionFirstDay } from './format-preview';

// A Wednesday afternoon; five days on is a Monday.
const now = new Date(2026, 11, 16, 14, 5);
const lines = (lang: Lang, digits: Digits, weekStart?: number, region = lang === 'ar' ? 'SA' : 'US') =>
  Object.fromEntries(formatPreviewLines(createI18n({ lang, digits, clock: { now: () => now }, messages, weekStart, region }), now).map((l) => [l.id, l.value]));
const EASTERN = /[\u0660-\u0669]/;

describe('the format preview', () => {
  it('writes English with relative days, numbers and the region week', () => {
    expect(lines('en', 'latn')).toEqual({
      relative: 'Today · Tomorrow · Mon, Dec 21',
      date: '12/16/2026',
      time: expect.stringMatching(/^2:05\sPM · 1 h 35 min$/),
      numbers: '1,250.5 · 75% · 1.8 MB',
      week: 'Start on Sunday',
    });
  });

  it('writes Arabic with Eastern digits only when they are chosen', () => {
    const eastern = lines('ar', 'arab');
    expect(eastern.relative?.startsWith('اليوم · غدًا')).toBe(true);
    for (const id of ['date', 'time', 'numbers']) expect(eastern[id]).toMatch(EASTERN);
    for (const id of ['date', 'time', 'numbers']) expect(lines('ar', 'latn')[id]).not.toMatch(EASTERN);
    // The digits setting has no visible effect in English.
    expect(lines('en', 'arab')).toEqual(lines('en', 'latn'));
  });

  it.each([
    ['the region decides in English', 'en', undefined, 'Start on Sunday'],
    ['Saturday', 'en', 6, 'Start on Saturday'],
    ['Monday', 'en', 1, 'Start on Monday'],
    ['the region decides in Arabic', 'ar', undefined, 'تبدأ يوم الأحد'],
    ['Saturday in Arabic', 'ar', 6, 'تبدأ يوم السبت'],
  ] as const)('starts the week on %s', (_label, lang, weekStart, expected) => {
    expect(lines(lang, 'latn', weekStart).week).toBe(expected);
  });

  it('names the first day of a region without a chosen start', () => {
    expect([regionFirstDay('en', 'US'), regionFirstDay('ar', 'SA'), regionFirstDay('en', 'GB')]).toEqual([0, 0, 1]);
  });
});

describe('formatDateSample', () => {
  it.each([
    ['dmy', 'en', '16/12/2026'],
    ['mdy', 'en', '12/16/2026'],
    ['ymd', 'en', '2026-12-16'],
    ['text', 'en', 'Wednesday, December 16, 2026'],
    ['ymd', 'ar', '٢٠٢٦-١٢-١٦'],
    ['dmy', 'ar', '١٦/١٢/٢٠٢٦'],
  ] as const)('writes %s in %s', (format, lang, expected) => {
    expect(formatDateSample(format, { lang, digits: 'arab', region: lang === 'ar' ? 'SA' : 'US' }, now)).toBe(expected);
  });

  it('shows a stored format outside the list as Automatic', () => {
    expect([oneOfOr(dateFormats, 'yyyy'), oneOfOr(dateFormats, null), oneOfOr(dateFormats, 'ymd')]).toEqual(['auto', 'auto', 'ymd']);
  });
});
