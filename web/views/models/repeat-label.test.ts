// The texts of repeat rules in both languages.
import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import { createI18n } from '../../i18n/i18n';
import { repeatLabel, repeatShort } from './repeat-label';

const clock = { now: () => new Date(2026, 2, 4) };
const en = createI18n({ lang: 'en', clock, messages });
const ar = createI18n({ lang: 'ar', clock, messages });

describe('repeatLabel', () => {
  it.each<[string, RecurrenceRule, string, string]>([
    ['every day', { freq: 'daily', interval: 1 }, 'Every day', 'Every day'],
    ['every 3 months', { freq: 'monthly', interval: 3 }, 'Every 3 months', 'Every 3 months'],
    ['weekdays in order', { freq: 'weekly', interval: 1, byWeekday: [4, 1] }, 'Every week', 'Every week on Monday and Thursday'],
    ['an ordinal weekday', { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 }, 'Every month', 'Every month on the last Friday'],
    ['the second Tuesday every 2 months', { freq: 'monthly', interval: 2, byWeekday: [2], bySetPos: 2 }, 'Every 2 months', 'Every 2 months on the second Tuesday'],
  ])('%s', (_, rule, short, full) => {
    expect([repeatShort(en, rule), repeatLabel(en, rule)]).toEqual([short, full]);
  });

  it('uses the dual and the language\'s weekday names in Arabic', () => {
    expect(repeatShort(ar, { freq: 'weekly', interval: 2 })).toBe('كل أسبوعين');
    expect(repeatLabel(ar, { freq: 'weekly', interval: 1, byWeekday: [1] })).toBe('كل أسبوع في الاثنين');
  });
});
