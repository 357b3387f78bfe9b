import { describe, expect, it } from 'vitest';
import { messages } from '../../../assets/catalogue/messages';
import { parseQuickAdd } from '../../core/quick-add';
import { createI18n } from '../../i18n/i18n';
import { capturePreset, readCapturePreset, type CaptureContext, type CaptureView } from './capture-preset';
import { quickAddChips } from './quick-add-chips';
import { repeatLabel } from './repeat-label';

// Wednesday 14 January 2026, 10:00 UTC.
const now = '2026-01-14T10:00:00.000Z';
const zone = () => 0;
const chipsOf = (text: string, literal: string[] = []) => quickAddChips(parseQuickAdd(text, { now, zone, literal }));

describe('quickAddChips', () => {
  // Order is due, last importance, last urgency, then tags; a date with a time keeps both pieces together.
  it.each([
    ['a due word and a tag', 'Pay rent tomorrow #home', 'Pay rent', [['due', 'tomorrow', ['tomorrow']], ['tag', '#home', ['#home']]]],
    ['a date with a time', 'Call mum tomorrow 5pm', 'Call mum', [['due', 'tomorrow', ['tomorrow', '5pm']]]],
    ['a time alone', 'Standup 9:30', 'Standup', [['due', '9:30', ['9:30']]]],
    ['marks in typed order, last one wins', '#b Plan ! !!! ^^ #a', 'Plan', [['imp', '!!!', ['!!!']], ['urg', '^^', ['^^']], ['tag', '#b', ['#b']], ['tag', '#a', ['#a']]]],
    ['nothing understood', 'Just words', 'Just words', []],
  ])('chips %s', (_label, text, title, expected) => {
    const chips = chipsOf(text);
    expect(chips.title).toBe(title);
    expect(chips.tokens.map((c) => [c.kind, c.raw, c.literal])).toEqual(expected);
  });

  it('carries the parsed date, time, level and tag name', () => {
    const chips = chipsOf('Call mum tomorrow 5pm !! #Home');
    expect(chips.tokens[0]).toMatchObject({ date: '2026-01-15', time: '17:00' });
    expect(chips.tokens[1]).toMatchObject({ kind: 'imp', level: 'medium' });
    expect(chips.tokens[2]).toMatchObject({ kind: 'tag', name: 'Home' });
    expect(chipsOf('Plan ! !!').repeated).toEqual({ importance: 2, urgency: 0 });
  });

  it('drops a chip whose pieces are kept as typed', () => {
    expect(chipsOf('Pay rent tomorrow #home', ['tomorrow']).tokens.map((c) => c.kind)).toEqual(['tag']);
    expect(chipsOf('Pay rent tomorrow #home', ['tomorrow']).title).toBe('Pay rent tomorrow');
  });
});

describe('capturePreset', () => {
  const ctx: CaptureContext = { today: '2026-01-14' };
  it.each<[CaptureView, Partial<CaptureContext>, object]>([
    ['upcoming', {}, { due: '2026-01-14' }],
    ['calendar', { day: '2026-02-02' }, { due: '2026-02-02' }],
    ['calendar', {}, { due: '2026-01-14' }],
    ['board', { column: { status: 'in_progress' }, list: 'l1' }, { status: 'in_progress', list: 'l1' }],
    ['board', { column: { importance: 'high' } }, { importance: 'high' }],
    ['timeline', { list: 'l2' }, { list: 'l2' }],
    ['timeline', {}, {}],
    ['matrix', { quadrant: 'schedule' }, { importance: 'high', urgency: 'low' }],
    ['matrix', { quadrant: 'do' }, { importance: 'high', urgency: 'high' }],
    ['dashboard', { list: 'l1' }, {}],
    ['activity', {}, {}],
  ])('%s with %o gives %o', (view, extra, preset) => {
    expect(capturePreset(view, { ...ctx, ...extra })).toEqual(preset);
  });

  it('reads only well-formed fields from an overlay record', () => {
    expect(readCapturePreset({ status: 'done', importance: 'huge', urgency: 'low', due: '14/01/2026', list: 'l1', extra: 1 }))
      .toEqual({ status: 'done', urgency: 'low', list: 'l1' });
    expect(readCapturePreset(null)).toEqual({});
    expect(readCapturePreset('upcoming')).toEqual({});
  });
});

describe('repeatLabel', () => {
  const clock = { now: () => new Date(now) };
  const en = createI18n({ lang: 'en', clock, messages, report: () => {} });
  const ar = createI18n({ lang: 'ar', clock, messages, report: () => {} });
  it.each([
    ['every day', { freq: 'daily', interval: 1 }, 'Every day'],
    ['every 3 days', { freq: 'daily', interval: 3 }, 'Every 3 days'],
    ['weekdays joined', { freq: 'weekly', interval: 2, byWeekday: [5, 1] }, 'Every 2 weeks on Monday and Friday'],
    ['an ordinal weekday', { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 }, 'Every month on the last Friday'],
    ['yearly', { freq: 'yearly', interval: 1 }, 'Every year'],
  ] as const)('reads %s', (_label, rule, text) => {
    expect(repeatLabel(en, { ...rule, byWeekday: 'byWeekday' in rule ? [...rule.byWeekday] : undefined })).toBe(text);
  });

  it('speaks Arabic with the language’s own conjunction', () => {
    const text = repeatLabel(ar, { freq: 'weekly', interval: 1, byWeekday: [1, 3] });
    expect(text).toContain('الاثنين');
    expect(text).toContain('الأربعاء');
    expect(text).toMatch(/ و/);
  });
});
