import { describe, expect, it } from 'vitest';
import { dueChangePatch, firstOccurrenceFrom, recurrencePatch } from './patches';
import type { RecurrenceRule } from '../records/recurrence-rule';

const weeklyMonThu: RecurrenceRule = { freq: 'weekly', interval: 1, byWeekday: [1, 4] };

describe('recurrencePatch', () => {
  it('clearing restores the old rule on undo', () => {
    const task = { dueDate: '2025-01-06', recurrence: weeklyMonThu };
    expect(recurrencePatch(task, null, '2025-01-08')).toEqual({ patch: { recurrence: null }, inverse: { recurrence: weeklyMonThu } });
  });

  it('a dated task anchors the rule at its due date', () => {
    expect(recurrencePatch({ dueDate: '2025-01-06', recurrence: null }, weeklyMonThu, '2025-01-08')).toEqual({
      patch: { recurrence: { ...weeklyMonThu, anchor: '2025-01-06' } },
      inverse: { recurrence: null },
    });
  });

  // 2025-01-08 is a Wednesday.
  it.each<[string, RecurrenceRule, string]>([
    ['weekly: the nearest listed weekday from today on', weeklyMonThu, '2025-01-09'],
    ['weekly on today’s weekday: today', { freq: 'weekly', interval: 1, byWeekday: [3] }, '2025-01-08'],
    ['weekly on Monday: next Monday', { freq: 'weekly', interval: 1, byWeekday: [1] }, '2025-01-13'],
    ['weekly without weekdays: today', { freq: 'weekly', interval: 1 }, '2025-01-08'],
    ['monthly last Friday: this month', { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 }, '2025-01-31'],
    ['monthly first Monday: next month', { freq: 'monthly', interval: 1, byWeekday: [1], bySetPos: 1 }, '2025-02-03'],
    ['monthly second Wednesday: today', { freq: 'monthly', interval: 1, byWeekday: [3], bySetPos: 2 }, '2025-01-08'],
    ['daily: today', { freq: 'daily', interval: 1 }, '2025-01-08'],
  ])('an undated task: %s', (_name, rule, due) => {
    expect(firstOccurrenceFrom(rule, '2025-01-08')).toBe(due);
    expect(recurrencePatch({ dueDate: null, recurrence: null }, rule, '2025-01-08')).toEqual({
      patch: { dueDate: due, recurrence: { ...rule, anchor: due } },
      inverse: { dueDate: null, recurrence: null },
    });
  });

  it('a December set position rolls into January', () => {
    expect(firstOccurrenceFrom({ freq: 'monthly', interval: 1, byWeekday: [1], bySetPos: 1 }, '2025-12-20')).toBe('2026-01-05');
  });
});

describe('dueChangePatch', () => {
  const repeating = {
    dueDate: '2025-01-06',
    dueTime: '09:00',
    reminderOffsetMin: 15,
    recurrence: { ...weeklyMonThu, anchor: '2025-01-06' },
  };

  it('clearing the date of a repeating task clears time, reminder and rule; undo restores them', () => {
    expect(dueChangePatch(repeating, { dueDate: null })).toEqual({
      patch: { dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null },
      inverse: { dueDate: '2025-01-06', dueTime: '09:00', reminderOffsetMin: 15, recurrence: repeating.recurrence },
    });
  });

  it('a new date keeps the time when none is given, and re-anchors the rule', () => {
    expect(dueChangePatch(repeating, { dueDate: '2025-01-09' })).toEqual({
      patch: { dueDate: '2025-01-09', recurrence: { ...weeklyMonThu, anchor: '2025-01-09' } },
      inverse: { dueDate: '2025-01-06', recurrence: repeating.recurrence },
    });
  });

  it('a null time clears the reminder too', () => {
    expect(dueChangePatch({ dueDate: '2025-01-06', dueTime: '09:00', reminderOffsetMin: 15 }, { dueDate: '2025-01-07', dueTime: null })).toEqual({
      patch: { dueDate: '2025-01-07', dueTime: null, reminderOffsetMin: null },
      inverse: { dueDate: '2025-01-06', dueTime: '09:00', reminderOffsetMin: 15 },
    });
  });

  it('a new time keeps the reminder', () => {
    expect(dueChangePatch({ dueDate: '2025-01-06', dueTime: '09:00', reminderOffsetMin: 15 }, { dueDate: '2025-01-06', dueTime: '10:00' })).toEqual({
      patch: { dueDate: '2025-01-06', dueTime: '10:00' },
      inverse: { dueDate: '2025-01-06', dueTime: '09:00' },
    });
  });

  it('an untimed task without reminder gets only its date', () => {
    expect(dueChangePatch({ dueDate: null }, { dueDate: '2025-01-07' })).toEqual({
      patch: { dueDate: '2025-01-07' },
      inverse: { dueDate: null },
    });
  });
});
