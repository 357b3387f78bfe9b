import { describe, expect, it } from 'vitest';
import { isLegacyDueText, normalizeLegacyDue, parseLegacyDue } from './legacy-due';
import { fixedZone } from './zone';

const utc = fixedZone(0);
const riyadh = fixedZone(180);

describe('parseLegacyDue', () => {
  it.each([
    ['2025-03-01', utc, { date: '2025-03-01', hours: 0, minutes: 0, seconds: 0, ms: 0 }],
    ['2025-03-01T09:00', utc, { date: '2025-03-01', hours: 9, minutes: 0, seconds: 0, ms: 0 }],
    ['2025-03-01T09:00:00', riyadh, { date: '2025-03-01', hours: 9, minutes: 0, seconds: 0, ms: 0 }],
    ['2025-03-01T09:00:00.5', utc, { date: '2025-03-01', hours: 9, minutes: 0, seconds: 0, ms: 500 }],
    ['2025-03-01T22:30:00Z', riyadh, { date: '2025-03-02', hours: 1, minutes: 30, seconds: 0, ms: 0 }],
    ['2025-03-01T22:30:00.000+0100', utc, { date: '2025-03-01', hours: 21, minutes: 30, seconds: 0, ms: 0 }],
    ['2025-03-01T06:00:00.000+03:00', riyadh, { date: '2025-03-01', hours: 6, minutes: 0, seconds: 0, ms: 0 }],
  ])('%s', (text, zone, expected) => {
    expect(parseLegacyDue(text, zone)).toEqual(expected);
  });

  it.each([
    '2025-02-29T09:00:00',
    '2025-03-01T24:00',
    '2025-03-01T9:00',
    '2025-03-01T09:00:00.1234',
    '2025-03-01 09:00',
    '2025-03-01T09:00:00+3',
    'soon',
  ])('%j is refused', (text) => {
    expect(() => parseLegacyDue(text, utc)).toThrow(`not a legacy due value: ${text}`);
    expect(isLegacyDueText(text)).toBe(false);
  });
});

describe('normalizeLegacyDue', () => {
  const base = { dueDate: null, dueTime: null, startDate: null, reminderOffsetMin: null, recurrence: null };

  it('keeps a due date that is already a LocalDate, with its time and reminder', () => {
    const rule = { freq: 'daily', interval: 1 };
    expect(
      normalizeLegacyDue({ dueDate: '2025-03-01', dueTime: '10:00', reminderOffsetMin: 15, startDate: '2025-02-01', recurrence: rule }, utc),
    ).toEqual({ dueDate: '2025-03-01', dueTime: '10:00', reminderOffsetMin: 15, startDate: '2025-02-01', recurrence: rule });
  });

  it('a wall time of exactly 09:00:00.000 is an all-day date', () => {
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T09:00:00' }, utc)).toEqual({ ...base, dueDate: '2025-03-01' });
  });

  it('any other time is kept and gets the default reminder', () => {
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T09:00:01' }, utc)).toEqual({
      ...base,
      dueDate: '2025-03-01',
      dueTime: '09:00',
      reminderOffsetMin: 5,
    });
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T09:00:00.001' }, utc).dueTime).toBe('09:00');
  });

  it('an existing reminder is kept', () => {
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T14:45', reminderOffsetMin: 60 }, utc)).toMatchObject({
      dueTime: '14:45',
      reminderOffsetMin: 60,
    });
  });

  it('a zoned value is read in the zone, which may change the date', () => {
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T22:30:00.000Z' }, riyadh)).toMatchObject({
      dueDate: '2025-03-02',
      dueTime: '01:30',
    });
    expect(normalizeLegacyDue({ ...base, dueDate: '2025-03-01T06:00:00.000Z' }, riyadh)).toMatchObject({
      dueDate: '2025-03-01',
      dueTime: null,
    });
  });

  it('a legacy start date becomes its date part', () => {
    expect(normalizeLegacyDue({ ...base, startDate: '2025-02-01T23:00:00Z' }, riyadh).startDate).toBe('2025-02-02');
    expect(normalizeLegacyDue({ ...base, startDate: '2025-02-01T23:00:00' }, riyadh).startDate).toBe('2025-02-01');
  });

  it('absent fields become null', () => {
    expect(normalizeLegacyDue({}, utc)).toEqual(base);
  });

  it('an unreadable due value is a range error', () => {
    expect(() => normalizeLegacyDue({ ...base, dueDate: 'tomorrow' }, utc)).toThrow('not a legacy due value: tomorrow');
  });
});
