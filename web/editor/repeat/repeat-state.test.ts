// The repeat builder's rules: a rule's preset, the state it opens with, the
// rule a state stands for, the edits of each control, and the rule in words.
import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import type { RecurrenceRule } from '../../core/records/recurrence-rule';
import { createI18n } from '../../i18n/i18n';
import { number as parseNumber } from '../../i18n/parse';
import { editorRules } from '../../views/models/task-details';
import { boundedValue, editRepeat, repeatBuilderState, repeatPresetOf, repeatRuleOf, type RepeatState } from './repeat-state';
import { repeatText, repeatTextWithEnd } from './repeat-text';

const MON_FRI = [1, 2, 3, 4, 5];
const SUN_THU = [0, 1, 2, 3, 4];
const weekly = (byWeekday?: number[], extra: Partial<RecurrenceRule> = {}): RecurrenceRule => ({ freq: 'weekly', interval: 1, ...(byWeekday ? { byWeekday } : {}), ...extra });

describe('the preset of a rule', () => {
  it.each([
    ['no rule', null, MON_FRI, 'none'],
    ['daily', { freq: 'daily', interval: 1 }, MON_FRI, 'daily'],
    ['every 2 days', { freq: 'daily', interval: 2 }, MON_FRI, 'custom'],
    ['daily with a count', { freq: 'daily', interval: 1, count: 3 }, MON_FRI, 'custom'],
    ['daily until a date', { freq: 'daily', interval: 1, until: '2026-12-01' }, MON_FRI, 'custom'],
    ['the work days in another order', weekly([5, 1, 3, 2, 4]), MON_FRI, 'weekdays'],
    ['Monday to Friday where the work week is Sunday to Thursday', weekly(MON_FRI), SUN_THU, 'custom'],
    ['weekly without days', weekly(), MON_FRI, 'weekly'],
    ['weekly on one day', weekly([2]), MON_FRI, 'custom'],
    ['monthly', { freq: 'monthly', interval: 1 }, MON_FRI, 'monthly'],
    ['monthly on the last Friday', { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 }, MON_FRI, 'monthlyNth'],
    ['yearly', { freq: 'yearly', interval: 1 }, MON_FRI, 'yearly'],
  ] as const)('%s', (_label, rule, work, preset) => {
    expect(repeatPresetOf(rule as RecurrenceRule | null, work)).toBe(preset);
  });
});

describe('the builder state', () => {
  const open = (rule: RecurrenceRule | null, due: string | null, today = '2026-03-04') =>
    repeatBuilderState(rule, due, today, MON_FRI, editorRules.weekdayOf);

  it('starts a task without a rule weekly, on the due date’s weekday, never ending, count 10', () => {
    expect(open(null, '2026-03-10')).toEqual({
      preset: 'none', interval: 1, unit: 'week', weekdays: [2], monthlyOn: 'day', ends: 'never', count: 10, until: '2026-03-10',
    });
  });

  it('starts a task without a due date on today with no weekday', () => {
    expect(open(null, null)).toMatchObject({ weekdays: [], until: '2026-03-04' });
  });

  it('keeps today as the end date when the due date is past', () => {
    expect(open(null, '2026-02-01').until).toBe('2026-03-04');
  });

  it.each([
    ['a count', { freq: 'monthly', interval: 2, count: 4, byWeekday: [1], bySetPos: 2 }, { unit: 'month', interval: 2, ends: 'after', count: 4, monthlyOn: 'weekday', preset: 'custom' }],
    ['an end date', { freq: 'daily', interval: 1, until: '2026-06-01' }, { unit: 'day', ends: 'on', until: '2026-06-01', preset: 'custom' }],
    ['yearly', { freq: 'yearly', interval: 1 }, { unit: 'year', ends: 'never', preset: 'yearly' }],
  ] as const)('reads a rule with %s', (_label, rule, state) => {
    expect(open(rule as RecurrenceRule, '2026-03-10')).toMatchObject(state);
  });

  // A rule saved with the weekly preset names the due date's weekday, so it reopens as custom with that chip on.
  it('reopens a saved weekly preset as custom on the due date’s weekday', () => {
    const base = '2026-03-10';
    const saved = repeatRuleOf({ ...open(null, base), preset: 'weekly' }, base, [0, 6], editorRules);
    expect(saved).toEqual({ freq: 'weekly', interval: 1, byWeekday: [2], anchor: base });
    expect(open(saved, base)).toMatchObject({ preset: 'custom', weekdays: [2] });
  });
});

describe('the rule of a state', () => {
  const base = '2026-03-27'; // a Friday, the fourth of its month
  const state = (over: Partial<RepeatState>): RepeatState => ({
    preset: 'custom', interval: 1, unit: 'week', weekdays: [], monthlyOn: 'day', ends: 'never', count: 10, until: '2026-04-30', ...over,
  });
  it.each([
    ['none', state({ preset: 'none' }), [0, 6], null],
    ['weekdays, Saturday and Sunday off', state({ preset: 'weekdays' }), [0, 6], { freq: 'weekly', interval: 1, byWeekday: MON_FRI, anchor: base }],
    ['weekdays, Friday and Saturday off', state({ preset: 'weekdays' }), [5, 6], { freq: 'weekly', interval: 1, byWeekday: SUN_THU, anchor: base }],
    ['monthlyNth', state({ preset: 'monthlyNth' }), [0, 6], { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: 4, anchor: base }],
    ['custom every 2 weeks on Monday and Friday, 3 times', state({ interval: 2, weekdays: [1, 5], ends: 'after', count: 3 }), [0, 6],
      { freq: 'weekly', interval: 2, byWeekday: [1, 5], count: 3, anchor: base }],
    ['custom monthly on the weekday until a date', state({ unit: 'month', monthlyOn: 'weekday', ends: 'on' }), [0, 6],
      { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: 4, until: '2026-04-30', anchor: base }],
  ] as const)('%s', (_label, s, weekend, rule) => {
    expect(repeatRuleOf(s, base, weekend, editorRules)).toEqual(rule);
  });
});

describe('editing the builder', () => {
  const monthly: RepeatState = {
    preset: 'monthly', interval: 1, unit: 'month', weekdays: [], monthlyOn: 'day', ends: 'never', count: 10, until: '2026-03-10',
  };
  it.each([
    ['monthly on', { kind: 'monthlyOn', on: 'weekday' }, { preset: 'custom', monthlyOn: 'weekday' }],
    ['the unit', { kind: 'unit', unit: 'year' }, { preset: 'custom', unit: 'year' }],
    ['a weekday on, sorted', { kind: 'weekday', day: 0 }, { preset: 'custom', weekdays: [0] }],
    ['the end', { kind: 'ends', ends: 'after' }, { preset: 'custom', ends: 'after' }],
    ['an interval in range', { kind: 'interval', value: 999 }, { preset: 'custom', interval: 999 }],
    ['an end date', { kind: 'until', date: '2026-05-01' }, { preset: 'custom', until: '2026-05-01' }],
    ['a preset', { kind: 'preset', preset: 'yearly' }, { preset: 'yearly' }],
  ] as const)('%s makes the choice', (_label, edit, changed) => {
    expect(editRepeat(monthly, edit)).toEqual({ ...monthly, ...changed });
  });

  it('changes the rule when monthly on changes under a preset', () => {
    const base = '2026-03-10';
    const before = repeatRuleOf(monthly, base, [0, 6], editorRules);
    const after = repeatRuleOf(editRepeat(monthly, { kind: 'monthlyOn', on: 'weekday' }), base, [0, 6], editorRules);
    expect(before).toEqual({ freq: 'monthly', interval: 1, anchor: base });
    expect(after).toEqual({ freq: 'monthly', interval: 1, byWeekday: [2], bySetPos: 2, anchor: base });
  });

  it('toggles weekdays off and keeps them sorted', () => {
    const s = [5, 1, 3].reduce((acc, day) => editRepeat(acc, { kind: 'weekday', day }), monthly);
    expect(s.weekdays).toEqual([1, 3, 5]);
    expect(editRepeat(s, { kind: 'weekday', day: 3 }).weekdays).toEqual([1, 5]);
  });

  // Out-of-range numbers never enter the state: the summary keeps the last valid one.
  it.each([[0], [1000], [2.5], [-3]])('ignores the number %d', (value) => {
    expect(editRepeat(monthly, { kind: 'interval', value })).toBe(monthly);
    expect(editRepeat(monthly, { kind: 'count', value })).toBe(monthly);
  });

  it.each([
    ['1', 1], ['999', 999], [' ٤٢ ', 42], ['0', null], ['1000', null], ['', null], ['2.5', null], ['1e2', null],
  ])('reads %j as %j', (text, value) => {
    expect(boundedValue(text, parseNumber)).toBe(value);
  });
});

describe('a rule in words', () => {
  const en = createI18n({ lang: 'en', clock: { now: () => new Date(2026, 2, 4) }, messages });
  const ar = createI18n({ lang: 'ar', clock: { now: () => new Date(2026, 2, 4) }, messages, digits: 'latn' });
  it.each([
    ['every day', { freq: 'daily', interval: 1 }, 'Every day'],
    ['every 3 days', { freq: 'daily', interval: 3 }, 'Every 3 days'],
    ['weekly on two days', weekly([1, 5]), 'Every week on Monday and Friday'],
    ['every 2 weeks', { freq: 'weekly', interval: 2 }, 'Every 2 weeks'],
    ['the last Friday', { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 }, 'Every month on the last Friday'],
    ['yearly', { freq: 'yearly', interval: 1 }, 'Every year'],
  ] as const)('%s', (_label, rule, text) => {
    expect(repeatText(en, rule as RecurrenceRule)).toBe(text);
  });

  it.each([
    ['a count', weekly([1], { count: 3 }), 'Every week on Monday, ends after 3 occurrences'],
    ['one occurrence', { freq: 'daily', interval: 1, count: 1 }, 'Every day, ends after 1 occurrence'],
    ['an end date', { freq: 'daily', interval: 1, until: '2026-04-30' }, 'Every day, until Thu, Apr 30'],
    ['no end', { freq: 'daily', interval: 1 }, 'Every day'],
  ] as const)('with %s', (_label, rule, text) => {
    expect(repeatTextWithEnd(en, rule as RecurrenceRule)).toBe(text);
  });

  it('speaks Arabic', () => {
    expect(repeatText(ar, { freq: 'weekly', interval: 2 })).toBe('كل أسبوعين');
    expect(repeatText(ar, { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: 1 })).toBe('كل شهر في الجمعة الأول');
  });
});
