import { describe, expect, it } from 'vitest';
import { fixedZone } from './calendar/zone';
import { parseDuration } from './duration';
import { parseQuickAdd, type QuickAddOptions } from './quick-add';

const utc = fixedZone(0);
// Monday 2025-03-10 at 09:00 UTC.
const monday = (time = '09:00', literal?: string[]): QuickAddOptions => ({ now: `2025-03-10T${time}:00.000Z`, zone: utc, literal });

describe('parseQuickAdd dates', () => {
  // One row per date rule, English and Arabic, on Monday 2025-03-10.
  it.each([
    ['today', 'Read today', 'Read', '2025-03-10', null],
    ['tonight', 'Call tonight', 'Call', '2025-03-10', '20:00'],
    ['Arabic day after tomorrow', 'مراجعة بعد بكرة', 'مراجعة', '2025-03-12', null],
    ['tomorrow', 'Call tmr', 'Call', '2025-03-11', null],
    ['Arabic tomorrow with tanween', 'اتصال غداً', 'اتصال', '2025-03-11', null],
    ['next week', 'Plan next week', 'Plan', '2025-03-17', null],
    ['Arabic next week', 'خطة الأسبوع القادم', 'خطة', '2025-03-17', null],
    ['in N days', 'Ship in 3 days', 'Ship', '2025-03-13', null],
    ['Arabic in N days with Arabic digits', 'شحن بعد ٣ أيام', 'شحن', '2025-03-13', null],
    ['Arabic in two days', 'شحن بعد يومين', 'شحن', '2025-03-12', null],
    ['in N weeks', 'Review in 2 weeks', 'Review', '2025-03-24', null],
    ['Arabic in two weeks', 'مراجعة بعد أسبوعين', 'مراجعة', '2025-03-24', null],
    ['weekday', 'Gym wed', 'Gym', '2025-03-12', null],
    ['today\'s weekday is a week ahead', 'Gym next monday', 'Gym', '2025-03-17', null],
    ['Arabic weekday with follower', 'نادي يوم الجمعة القادمة', 'نادي', '2025-03-14', null],
    ['month then day', 'Pay rent mar 20', 'Pay rent', '2025-03-20', null],
    ['passed day goes to next year', 'Pay rent 3 jan', 'Pay rent', '2026-01-03', null],
    ['Arabic day then month', 'دفع 5 أبريل', 'دفع', '2025-04-05', null],
    ['ISO date', 'File 2025-12-01', 'File', '2025-12-01', null],
    ['date lead word', 'Report by friday', 'Report', '2025-03-14', null],
  ])('reads %s', (_label, text, title, dueDate, dueTime) => {
    const result = parseQuickAdd(text, monday());
    expect(result).toMatchObject({ title, dueDate, dueTime });
  });

  it.each([
    ['a day missing from the month', 'Pay feb 30'],
    ['a date that does not exist', 'File 2025-02-29'],
    ['a count of zero', 'Ship in 0 days'],
    ['a quoted run', 'Plan "next week"'],
  ])('leaves %s in the title', (_label, text) => {
    const result = parseQuickAdd(text, monday());
    expect(result.dueDate).toBeNull();
    expect(result.title).toBe(text.replaceAll('"', ''));
  });

  it('lets the earlier rule decide even when a later word comes first', () => {
    const result = parseQuickAdd('tomorrow or today', monday());
    expect(result).toMatchObject({ dueDate: '2025-03-10', title: 'tomorrow or' });
  });

  it('moves a weekday a full week ahead on that weekday', () => {
    // Friday 2025-03-14.
    const result = parseQuickAdd('Report by friday', { now: '2025-03-14T12:00:00.000Z', zone: utc });
    expect(result).toMatchObject({ title: 'Report', dueDate: '2025-03-21' });
  });

  it.each([
    ['in a leap year ahead', '2027-03-01T09:00:00.000Z', '2028-02-29'],
    ['this year when it is leap', '2024-01-10T09:00:00.000Z', '2024-02-29'],
    ['never in a common year ahead', '2025-03-10T09:00:00.000Z', null],
  ])('reads feb 29 %s', (_label, now, dueDate) => {
    expect(parseQuickAdd('Leap feb 29', { now, zone: utc }).dueDate).toBe(dueDate);
  });

  it('keeps a literal run of tokens as text', () => {
    expect(parseQuickAdd('Plan next week', monday('09:00', ['next week']))).toMatchObject({ title: 'Plan next week', dueDate: null });
  });

  it('takes today from the zone, not from UTC', () => {
    // 02:00 UTC on the 11th is still the evening of the 10th in New York.
    const result = parseQuickAdd('Read today', { now: '2025-03-11T02:00:00.000Z' });
    expect(result.dueDate).toBe('2025-03-10');
  });

  it('keeps a literal word as text and lets a later rule decide', () => {
    expect(parseQuickAdd('Read today', monday('09:00', ['today']))).toMatchObject({ title: 'Read today', dueDate: null });
    expect(parseQuickAdd('today tomorrow', monday('09:00', ['today']))).toMatchObject({ title: 'today', dueDate: '2025-03-11' });
  });

  it('reports the recognised date with its input span', () => {
    const result = parseQuickAdd('Plan  next week', monday());
    expect(result.tokens).toEqual([{ raw: 'next week', start: 6, end: 15, kind: 'due', value: '2025-03-17' }]);
  });
});

describe('parseQuickAdd times', () => {
  it.each([
    ['12-hour in one token', 'Call 5pm', '09:00', '2025-03-10', '17:00'],
    ['12-hour with dotted meridiem', 'Call at 5:30 p.m.', '09:00', '2025-03-10', '17:30'],
    ['midnight', 'Backup 12am', '09:00', '2025-03-11', '00:00'],
    ['24-hour later today', 'Meeting at 14:30', '14:00', '2025-03-10', '14:30'],
    ['24-hour already past', 'Meeting at 14:30', '15:00', '2025-03-11', '14:30'],
    ['exactly now is tomorrow', 'Meeting 14:30', '14:30', '2025-03-11', '14:30'],
    ['Arabic evening', 'اجتماع بكرا الساعه 5 م', '09:00', '2025-03-11', '17:00'],
    ['Arabic morning word', 'اجتماع 8 صباحاً', '09:00', '2025-03-11', '08:00'],
    ['Arabic hour word 24-hour', 'اجتماع الساعة 18', '09:00', '2025-03-10', '18:00'],
  ])('reads %s', (_label, text, now, dueDate, dueTime) => {
    expect(parseQuickAdd(text, monday(now))).toMatchObject({ dueDate, dueTime });
  });

  it.each([
    ['a bare number after at', 'Meeting at 5'],
    ['an hour past 12 with a meridiem', 'Call 13pm'],
    ['minutes past 59', 'Call 10:75'],
  ])('does not read %s as a time', (_label, text) => {
    expect(parseQuickAdd(text, monday())).toMatchObject({ title: text, dueTime: null, dueDate: null });
  });

  it('puts a found time on the date that was found', () => {
    expect(parseQuickAdd('Call mom tomorrow 5pm !! #family', monday())).toEqual({
      title: 'Call mom',
      tokens: [
        { raw: 'tomorrow', start: 9, end: 17, kind: 'due', value: '2025-03-11' },
        { raw: '5pm', start: 18, end: 21, kind: 'time', value: '17:00' },
        { raw: '!!', start: 22, end: 24, kind: 'imp', value: 2 },
        { raw: '#family', start: 25, end: 32, kind: 'tag', value: 'family' },
      ],
      dueDate: '2025-03-11',
      dueTime: '17:00',
      importance: 2,
      urgency: 0,
      repeated: { importance: 1, urgency: 0 },
      tags: ['family'],
    });
  });

  it('replaces the time of tonight with a typed time', () => {
    expect(parseQuickAdd('Call tonight 9pm', monday())).toMatchObject({ dueDate: '2025-03-10', dueTime: '21:00' });
  });
});

describe('parseQuickAdd marks and tags', () => {
  it.each([
    ['repeated bangs', '! ! !', { importance: 1, urgency: 0, repeated: { importance: 3, urgency: 0 }, title: '! ! !' }],
    ['the last mark wins', 'Fix !high !low', { importance: 1, repeated: { importance: 2, urgency: 0 }, title: 'Fix' }],
    ['urgency words', 'Fix ^^ ^MED', { urgency: 2, repeated: { importance: 0, urgency: 2 } }],
    ['marks glued to words stay text', 'Fix!! now', { importance: 0, title: 'Fix!! now' }],
  ])('reads %s', (_label, text, expected) => {
    expect(parseQuickAdd(text, monday())).toMatchObject(expected);
  });

  it('keeps the first spelling of tags that normalise alike', () => {
    const result = parseQuickAdd('Plan #Work #work #عمل #عَمل #mid-term_2', monday());
    expect(result.tags).toEqual(['Work', 'عمل', 'mid-term_2']);
    expect(result.title).toBe('Plan');
  });

  it.each([
    ['a digit after #', 'Issue #42'],
    ['a bare #', 'Note # here'],
    ['a quoted tag', 'Keep "#work"'],
  ])('keeps %s in the title', (_label, text) => {
    expect(parseQuickAdd(text, monday()).tags).toEqual([]);
  });

  it('keeps a literal tag as text', () => {
    expect(parseQuickAdd('Plan #work', monday('09:00', ['#work']))).toMatchObject({ title: 'Plan #work', tags: [] });
  });
});

describe('parseDuration', () => {
  it.each([
    ['decimal hours', '1.5h', 5400],
    ['hours and minutes', '1h 30m', 5400],
    ['glued units', '1hr30min', 5400],
    ['plain minutes', '90', 5400],
    ['clock form', '1:30', 5400],
    ['Arabic digits and units', '١ ساعة ٣٠ دقيقة', 5400],
    ['Arabic dual hours', 'ساعتين', 7200],
    ['upper case', '2H', 7200],
    ['fractional minutes round', '0.51', 31],
    ['exactly 999 hours', '999h', 3_596_400],
  ])('reads %s', (_label, text, seconds) => {
    expect(parseDuration(text)).toBe(seconds);
  });

  it.each([
    ['over 999 hours', '1000h'],
    ['words', 'abc'],
    ['empty', '   '],
    ['clock minutes past 59', '1:60'],
  ])('refuses %s', (_label, text) => {
    expect(parseDuration(text)).toBeNull();
  });
});
