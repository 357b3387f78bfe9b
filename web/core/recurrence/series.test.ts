import { describe, expect, it } from 'vitest';
import { addDays, type LocalDate } from '../calendar/local-date';
import { fixedZone, namedZone } from '../calendar/zone';
import { K } from '../k';
import {
  missedOccurrences,
  nextDueForTask,
  nextOccurrenceAfter,
  normalizedInterval,
  normalizedWeekdays,
  occurrencesBefore,
  setPositionOf,
  stepOccurrence,
  walkSeries,
  type SeriesRule,
} from './series';

const utc = fixedZone(0);
const ny = namedZone('America/New_York');

function plainWalk(start: LocalDate, rule: SeriesRule, holds: (d: LocalDate) => boolean) {
  let date: LocalDate | null = start;
  let steps = 0;
  while (date !== null && holds(date)) {
    date = stepOccurrence(date, rule);
    steps += 1;
  }
  return { date, steps };
}

function stepsFrom(start: LocalDate, rule: SeriesRule, n: number): LocalDate[] {
  const out: LocalDate[] = [];
  let d: LocalDate | null = start;
  for (let i = 0; i < n && d !== null; i++) {
    d = stepOccurrence(d, rule);
    if (d !== null) out.push(d);
  }
  return out;
}

describe('normalisation', () => {
  it.each([
    [undefined, 1],
    [0, 1],
    [-2, 1],
    [2.9, 2],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    [3, 3],
  ])('interval %s → %d', (interval, n) => {
    expect(normalizedInterval({ freq: 'daily', interval })).toBe(n);
  });

  it('weekdays: integers 0-6, unique, ascending', () => {
    expect(normalizedWeekdays({ byWeekday: [4, 1, 4, 7, -1, 2.5, 0] })).toEqual([0, 1, 4]);
    expect(normalizedWeekdays({})).toEqual([]);
  });

  it('set position needs bySetPos and a valid first weekday; positions clamp to 1..4', () => {
    expect(setPositionOf({ freq: 'monthly', bySetPos: 2, byWeekday: [4] })).toEqual({ weekday: 4, setPos: 2 });
    expect(setPositionOf({ freq: 'monthly', bySetPos: -1, byWeekday: [0, 3] })).toEqual({ weekday: 0, setPos: -1 });
    expect(setPositionOf({ freq: 'monthly', bySetPos: 9, byWeekday: [1] })).toEqual({ weekday: 1, setPos: 4 });
    expect(setPositionOf({ freq: 'monthly', bySetPos: 0, byWeekday: [1] })).toEqual({ weekday: 1, setPos: 1 });
    expect(setPositionOf({ freq: 'monthly', bySetPos: 2, byWeekday: [7, 1] })).toBeNull();
    expect(setPositionOf({ freq: 'monthly', byWeekday: [1] })).toBeNull();
  });
});

describe('one step', () => {
  it.each<[string, LocalDate, SeriesRule, LocalDate[]]>([
    ['daily, interval 3', '2025-02-27', { freq: 'daily', interval: 3 }, ['2025-03-02', '2025-03-05']],
    ['weekly, no weekdays', '2025-01-02', { freq: 'weekly', interval: 2 }, ['2025-01-16', '2025-01-30']],
    // Thursday 2025-01-02, Mon+Thu every 2 weeks: Mon 13th, Thu 16th, Mon 27th.
    ['weekly Mon/Thu, interval 2', '2025-01-02', { freq: 'weekly', interval: 2, byWeekday: [4, 1] }, ['2025-01-13', '2025-01-16', '2025-01-27']],
    // A start on an unlisted weekday goes to the next listed one that week.
    ['weekly Fri from a Tuesday', '2025-01-07', { freq: 'weekly', interval: 1, byWeekday: [5] }, ['2025-01-10', '2025-01-17']],
    ['weekly Sun/Sat', '2025-01-04', { freq: 'weekly', interval: 1, byWeekday: [0, 6] }, ['2025-01-05', '2025-01-11', '2025-01-12']],
    ['monthly by day from the 31st', '2025-01-31', { freq: 'monthly', interval: 1 }, ['2025-02-28', '2025-03-28', '2025-04-28']],
    ['monthly leap February', '2024-01-31', { freq: 'monthly', interval: 1 }, ['2024-02-29', '2024-03-29']],
    ['monthly every 2 from the 31st', '2025-01-31', { freq: 'monthly', interval: 2 }, ['2025-03-31', '2025-05-31', '2025-07-31']],
    ['monthly last Thursday', '2025-01-30', { freq: 'monthly', interval: 1, byWeekday: [4], bySetPos: -1 }, ['2025-02-27', '2025-03-27', '2025-04-24', '2025-05-29']],
    ['monthly second Thursday', '2025-01-09', { freq: 'monthly', interval: 1, byWeekday: [4], bySetPos: 2 }, ['2025-02-13', '2025-03-13']],
    ['monthly fourth Sunday', '2025-01-26', { freq: 'monthly', interval: 1, byWeekday: [0], bySetPos: 4 }, ['2025-02-23', '2025-03-23']],
    ['monthly first Monday across a year', '2025-12-01', { freq: 'monthly', interval: 1, byWeekday: [1], bySetPos: 1 }, ['2026-01-05']],
    ['yearly from 29 February', '2024-02-29', { freq: 'yearly', interval: 1 }, ['2025-02-28', '2026-02-28', '2027-02-28', '2028-02-28']],
    ['yearly every 4 from 29 February', '2092-02-29', { freq: 'yearly', interval: 4 }, ['2096-02-29', '2100-02-28', '2104-02-28']],
    ['early years', '0099-12-31', { freq: 'daily', interval: 1 }, ['0100-01-01']],
    ['year 0004 leap day', '0003-02-28', { freq: 'yearly', interval: 1 }, ['0004-02-28']],
  ])('%s', (_name, start, rule, expected) => {
    expect(stepsFrom(start, rule, expected.length)).toEqual(expected);
  });

  it('an unknown frequency is a range error', () => {
    expect(() => stepOccurrence('2025-01-01', { freq: 'hourly' })).toThrow('unknown recurrence freq: hourly');
  });

  it('leaving year 9999 ends the series', () => {
    expect(stepOccurrence('9999-12-31', { freq: 'daily', interval: 1 })).toBeNull();
    expect(stepOccurrence('9999-06-01', { freq: 'monthly', interval: 7 })).toBeNull();
  });
});

// The jump must land where a plain step-by-step walk lands, with the same step count.
describe('the jump equals the plain walk', () => {
  const rules: [string, SeriesRule, LocalDate][] = [
    ['daily', { freq: 'daily', interval: 1 }, '1985-03-17'],
    ['daily/3', { freq: 'daily', interval: 3 }, '1931-05-02'],
    ['daily/7', { freq: 'daily', interval: 7 }, '1800-01-01'],
    ['weekly', { freq: 'weekly', interval: 1 }, '1801-02-03'],
    ['weekly/2', { freq: 'weekly', interval: 2 }, '1601-01-01'],
    ['weekly Mon/Thu/2', { freq: 'weekly', interval: 2, byWeekday: [1, 4] }, '1702-01-02'],
    ['weekly every day', { freq: 'weekly', interval: 1, byWeekday: [0, 1, 2, 3, 4, 5, 6] }, '1990-07-04'],
    ['weekly Fri/3 from a Tuesday', { freq: 'weekly', interval: 3, byWeekday: [5] }, '1700-01-05'],
    ['monthly from the 31st', { freq: 'monthly', interval: 1 }, '1100-01-31'],
    ['monthly/2 from the 31st', { freq: 'monthly', interval: 2 }, '1100-01-31'],
    ['monthly/3 from the 31st', { freq: 'monthly', interval: 3 }, '1100-01-31'],
    ['monthly/12 from 29 February', { freq: 'monthly', interval: 12 }, '1104-02-29'],
    ['monthly/5 from the 30th', { freq: 'monthly', interval: 5 }, '0500-08-30'],
    ['monthly first Monday', { freq: 'monthly', interval: 1, byWeekday: [1], bySetPos: 1 }, '1100-01-04'],
    ['monthly last Friday/3', { freq: 'monthly', interval: 3, byWeekday: [5], bySetPos: -1 }, '0900-01-26'],
    ['yearly from 29 February', { freq: 'yearly', interval: 1 }, '1004-02-29'],
    ['yearly/4 from 29 February', { freq: 'yearly', interval: 4 }, '0004-02-29'],
    ['yearly from 31 January', { freq: 'yearly', interval: 1 }, '0001-01-31'],
  ];
  const bounds: LocalDate[] = ['2025-03-10', '2031-12-31'];
  const cases = rules.flatMap(([name, rule, start]) =>
    bounds.flatMap((bound) => [
      [`${name} while ≤ ${bound}`, rule, start, bound, (d: LocalDate) => d <= bound, bound] as const,
      [`${name} while < ${bound}`, rule, start, bound, (d: LocalDate) => d < bound, addDays(bound, -1)] as const,
    ]),
  );

  it.each(cases)('%s', (_name, rule, start, _bound, holds, target) => {
    const plain = plainWalk(start, rule, holds);
    for (const maxSteps of [1, 2, 5, 37, K.recurrenceMaxSteps]) {
      expect(walkSeries(start, rule, holds, target, maxSteps), `maxSteps ${maxSteps}`).toEqual(plain);
    }
  });

  it('the daily walk of a 30-year-old series jumps (it takes more than 10,000 steps)', () => {
    const rule = { freq: 'daily', interval: 1 };
    const walk = walkSeries('1995-01-01', rule, (d) => d <= '2025-06-01', '2025-06-01');
    expect(walk).toEqual({ date: '2025-06-02', steps: 11_110 });
  });

  it('a condition that fails after the jump stops the walk there', () => {
    // A target past where the condition holds (a caller's mistake) makes the jump
    // overshoot; the walk then stops where it landed without another step.
    const rule = { freq: 'daily', interval: 1 };
    const walk = walkSeries('2000-01-01', rule, (d) => d < '2000-01-05', '2010-01-01', 2);
    expect(walk).toEqual({ date: '2010-01-01', steps: 3653 });
  });
});

describe('occurrences and the next occurrence', () => {
  const counted = { freq: 'daily', interval: 1, count: 3, anchor: '2025-01-01' };

  it('counts occurrences before a date only for counted rules', () => {
    expect(occurrencesBefore('2025-01-03', counted)).toBe(2);
    expect(occurrencesBefore('2025-01-01', counted)).toBe(0);
    expect(occurrencesBefore('2025-01-03', { freq: 'daily', interval: 1, anchor: '2025-01-01' })).toBe(0);
    expect(occurrencesBefore('2025-01-03', { freq: 'daily', interval: 1, count: 3 })).toBe(0);
  });

  it('a count of 3 ends after the third', () => {
    expect(nextOccurrenceAfter('2025-01-01', counted)).toBe('2025-01-02');
    expect(nextOccurrenceAfter('2025-01-02', counted)).toBe('2025-01-03');
    expect(nextOccurrenceAfter('2025-01-03', counted)).toBeNull();
  });

  it('until is the last day; a legacy until reads its date', () => {
    expect(nextOccurrenceAfter('2025-01-09', { freq: 'daily', interval: 1, until: '2025-01-10' })).toBe('2025-01-10');
    expect(nextOccurrenceAfter('2025-01-10', { freq: 'daily', interval: 1, until: '2025-01-10' })).toBeNull();
    expect(nextOccurrenceAfter('2025-01-10', { freq: 'daily', interval: 1, until: '2025-01-10T23:00:00Z' })).toBeNull();
  });

  it('counts occurrences of a weekly count rule anchored long ago through the jump', () => {
    const rule = { freq: 'weekly', interval: 1, byWeekday: [1, 3, 5], count: 40_000, anchor: '1800-01-01' };
    const plain = plainWalk('1800-01-01', rule, (d) => d < '2025-01-01').steps;
    expect(occurrencesBefore('2025-01-01', rule)).toBe(plain);
  });
});

describe('nextDueForTask', () => {
  const daily = { freq: 'daily', interval: 1 };

  it.each([
    ['timed, completed before the time', '2025-01-05T08:00:00Z', { dueDate: '2025-01-05', dueTime: '09:00' }],
    ['timed, completed after the time', '2025-01-05T10:00:00Z', { dueDate: '2025-01-06', dueTime: '09:00' }],
    ['timed, exactly at the time', '2025-01-05T09:00:00Z', { dueDate: '2025-01-06', dueTime: '09:00' }],
  ])('a task due 2025-01-01 09:00, daily, %s', (_name, now, next) => {
    expect(nextDueForTask({ dueDate: '2025-01-01', dueTime: '09:00', recurrence: daily }, now, utc)).toEqual(next);
  });

  it('an untimed task moves past today, and past an early due date', () => {
    expect(nextDueForTask({ dueDate: '2025-01-01', recurrence: daily }, '2025-01-05T12:00:00Z', utc)).toEqual({
      dueDate: '2025-01-06',
      dueTime: null,
    });
    expect(nextDueForTask({ dueDate: '2025-02-01', recurrence: daily }, '2025-01-05T12:00:00Z', utc)).toEqual({
      dueDate: '2025-02-02',
      dueTime: null,
    });
  });

  it('skips missed weeks to the first occurrence after today', () => {
    // Due Monday 2024-12-16, weekly on Mondays, completed Wednesday 2025-01-08.
    const task = { dueDate: '2024-12-16', recurrence: { freq: 'weekly', interval: 1, byWeekday: [1] } };
    expect(nextDueForTask(task, '2025-01-08T12:00:00Z', utc)).toEqual({ dueDate: '2025-01-13', dueTime: null });
  });

  it('a daily rule until 2025-01-10 is exhausted at its last day', () => {
    const task = { dueDate: '2025-01-10', recurrence: { freq: 'daily', interval: 1, until: '2025-01-10' } };
    expect(nextDueForTask(task, '2025-01-10T12:00:00Z', utc)).toBe('exhausted');
  });

  it('a count rule is exhausted at its last occurrence', () => {
    const rule = { freq: 'daily', interval: 1, count: 3, anchor: '2025-01-01' };
    expect(nextDueForTask({ dueDate: '2025-01-02', recurrence: rule }, '2025-01-02T12:00:00Z', utc)).toEqual({
      dueDate: '2025-01-03',
      dueTime: null,
    });
    expect(nextDueForTask({ dueDate: '2025-01-03', recurrence: rule }, '2025-01-03T12:00:00Z', utc)).toBe('exhausted');
    // Completing late runs past the count.
    expect(nextDueForTask({ dueDate: '2025-01-01', recurrence: rule }, '2025-01-05T12:00:00Z', utc)).toBe('exhausted');
  });

  it('uses the zone for the time and for today', () => {
    // 2025-03-10 01:30Z is 21:30 on the 9th in New York.
    const task = { dueDate: '2025-03-09', dueTime: '21:00', recurrence: daily };
    expect(nextDueForTask(task, '2025-03-10T01:30:00Z', ny)).toEqual({ dueDate: '2025-03-10', dueTime: '21:00' });
    expect(nextDueForTask(task, '2025-03-10T00:30:00Z', ny)).toEqual({ dueDate: '2025-03-10', dueTime: '21:00' });
    expect(nextDueForTask({ dueDate: '2025-03-09', recurrence: daily }, '2025-03-10T01:30:00Z', ny)).toEqual({
      dueDate: '2025-03-10',
      dueTime: null,
    });
  });

  it('a series anchored 30 years back answers the same with and without the jump', () => {
    for (const [rule, time] of [
      [daily, null],
      [daily, '07:15'],
      [{ freq: 'weekly', interval: 1, byWeekday: [2, 6] }, null],
      [{ freq: 'daily', interval: 2, count: 20_000, anchor: '1995-01-01' }, '23:30'],
    ] as const) {
      const task = { dueDate: '1995-01-01', dueTime: time, recurrence: rule };
      const fast = nextDueForTask(task, '2025-06-01T12:00:00Z', ny);
      expect(fast).toEqual(nextDueForTask(task, '2025-06-01T12:00:00Z', ny, Number.POSITIVE_INFINITY));
    }
  });

  it('without a rule or a due date there is no next due', () => {
    expect(nextDueForTask({ dueDate: '2025-01-01' }, '2025-01-05T12:00:00Z', utc)).toBe('exhausted');
    expect(nextDueForTask({ recurrence: daily }, '2025-01-05T12:00:00Z', utc)).toBe('exhausted');
  });
});

describe('missedOccurrences', () => {
  const daily = { freq: 'daily', interval: 1 };
  it.each([
    ['a daily task due 2024-01-01 read in 2025', { dueDate: '2024-01-01', recurrence: daily }, '2025-06-01T12:00:00Z', 99],
    ['due yesterday', { dueDate: '2025-01-04', recurrence: daily }, '2025-01-05T12:00:00Z', 1],
    ['due today', { dueDate: '2025-01-05', recurrence: daily }, '2025-01-05T12:00:00Z', 0],
    ['done', { status: 'done', dueDate: '2024-01-01', recurrence: daily }, '2025-01-05T12:00:00Z', 0],
    ['no rule', { dueDate: '2024-01-01' }, '2025-01-05T12:00:00Z', 0],
    ['until stops the count', { dueDate: '2025-01-01', recurrence: { ...daily, until: '2025-01-03' } }, '2025-01-10T12:00:00Z', 3],
    [
      'count stops the count',
      { dueDate: '2025-01-02', recurrence: { ...daily, count: 4, anchor: '2025-01-01' } },
      '2025-01-10T12:00:00Z',
      3,
    ],
    ['weekly', { dueDate: '2025-01-06', recurrence: { freq: 'weekly', interval: 1 } }, '2025-01-27T12:00:00Z', 3],
  ])('%s', (_name, task, now, n) => {
    expect(missedOccurrences(task, now, utc)).toBe(n);
  });

  it('takes a cap', () => {
    expect(missedOccurrences({ dueDate: '2024-01-01', recurrence: daily }, '2025-01-05T12:00:00Z', utc, 5)).toBe(5);
  });
});
