import { describe, expect, it } from 'vitest';
import { fixedZone, namedZone } from '../calendar/zone';
import {
  compareByPriorityDue,
  dateBucketOf,
  dueStateOf,
  isDueSoon,
  quadrantOf,
  weekEndOf,
  weekStartOf,
} from './due';
import { byTitle, t } from './test-fixtures';

const ny = namedZone('America/New_York');
const utc = fixedZone(0);

describe('dueStateOf', () => {
  const at = (iso: string) => iso;
  it.each([
    ['no due date', t('a'), at('2025-03-10T12:00:00Z'), utc, null],
    ['done', t('a', { dueDate: '2025-03-01', status: 'done' }), at('2025-03-10T12:00:00Z'), utc, 'done'],
    ['due today 23:00 at 22:00', t('a', { dueDate: '2025-03-10', dueTime: '23:00' }), at('2025-03-10T22:00:00Z'), utc, 'today'],
    ['due today 23:00 at 23:00:00', t('a', { dueDate: '2025-03-10', dueTime: '23:00' }), at('2025-03-10T23:00:00Z'), utc, 'today'],
    ['due today 23:00 at 23:00:01', t('a', { dueDate: '2025-03-10', dueTime: '23:00' }), at('2025-03-10T23:00:01Z'), utc, 'overdue'],
    ['all-day due yesterday', t('a', { dueDate: '2025-03-09' }), at('2025-03-10T00:30:00Z'), utc, 'overdue'],
    ['all-day due today late at night', t('a', { dueDate: '2025-03-10' }), at('2025-03-10T23:59:59Z'), utc, 'today'],
    ['due tomorrow', t('a', { dueDate: '2025-03-11', dueTime: '08:00' }), at('2025-03-10T12:00:00Z'), utc, 'future'],
    // 02:00 UTC on the 11th is still the 10th in New York.
    ['the zone decides today', t('a', { dueDate: '2025-03-10' }), at('2025-03-11T02:00:00Z'), ny, 'today'],
    ['the zone decides the time (21:00 EDT)', t('a', { dueDate: '2025-03-10', dueTime: '21:30' }), at('2025-03-11T01:00:00Z'), ny, 'today'],
    ['the zone decides the time (22:00 EDT)', t('a', { dueDate: '2025-03-10', dueTime: '21:30' }), at('2025-03-11T02:00:00Z'), ny, 'overdue'],
    ['legacy date-time reads its date part', t('a', { dueDate: '2025-03-12T09:00:00' }), at('2025-03-10T12:00:00Z'), utc, 'future'],
  ])('%s', (_name, task, now, zone, state) => {
    expect(dueStateOf(task, now, zone)).toBe(state);
  });
});

describe('isDueSoon', () => {
  it.each([
    ['today', '2025-03-10', true],
    ['in two days', '2025-03-12', true],
    ['in three days', '2025-03-13', false],
    ['yesterday', '2025-03-09', false],
  ])('%s', (_name, due, soon) => {
    expect(isDueSoon(t('a', { dueDate: due }), '2025-03-10')).toBe(soon);
  });
  it('not when done or undated', () => {
    expect(isDueSoon(t('a', { dueDate: '2025-03-10', status: 'done' }), '2025-03-10')).toBe(false);
    expect(isDueSoon(t('a'), '2025-03-10')).toBe(false);
  });
});

describe('quadrantOf', () => {
  it.each([
    ['low', 'none', 'drop'],
    ['none', 'none', null],
    ['medium', 'low', 'schedule'],
    ['high', 'high', 'do'],
    ['medium', 'medium', 'do'],
    ['low', 'high', 'delegate'],
    ['none', 'medium', 'delegate'],
    ['low', 'low', 'drop'],
    ['none', 'low', 'drop'],
  ] as const)('(%s, %s) → %s', (imp, urg, q) => {
    expect(quadrantOf(imp, urg)).toBe(q);
  });
});

describe('compareByPriorityDue', () => {
  const sorted = (...tasks: ReturnType<typeof t>[]) =>
    [...tasks].sort((a, b) => compareByPriorityDue(a, b, byTitle)).map((x) => x.id);

  it('quadrant first, then importance, then urgency', () => {
    expect(
      sorted(
        t('drop', { importance: 'low' }),
        t('none'),
        t('do', { importance: 'high', urgency: 'high' }),
        t('doMed', { importance: 'medium', urgency: 'medium' }),
        t('schedule', { importance: 'high' }),
        t('delegate', { urgency: 'high' }),
      ),
    ).toEqual(['do', 'doMed', 'schedule', 'delegate', 'drop', 'none']);
  });

  it('a dated task before an undated one of the same quadrant', () => {
    expect(sorted(t('undated'), t('tomorrow', { dueDate: '2025-03-11' }))).toEqual(['tomorrow', 'undated']);
  });

  it('on equal dates the one without a time first, then earlier times, then titles', () => {
    expect(
      sorted(
        t('b9', { dueDate: '2025-03-11', dueTime: '09:00' }),
        t('a8', { dueDate: '2025-03-11', dueTime: '08:00' }),
        t('z', { dueDate: '2025-03-11' }),
        t('y', { dueDate: '2025-03-11' }),
        t('early', { dueDate: '2025-03-10', dueTime: '23:00' }),
      ),
    ).toEqual(['early', 'y', 'z', 'a8', 'b9']);
  });
});

describe('weeks and date buckets', () => {
  const monday = { firstDay: 1 };
  const sunday = { firstDay: 0 };
  const saturday = { firstDay: 6 };

  it.each([
    ['2025-03-09', sunday, '2025-03-09', '2025-03-15'],
    ['2025-03-09', monday, '2025-03-03', '2025-03-09'],
    ['2025-03-12', monday, '2025-03-10', '2025-03-16'],
    ['2025-03-12', saturday, '2025-03-08', '2025-03-14'],
    ['2025-01-01', monday, '2024-12-30', '2025-01-05'],
  ])('week of %s (%j) is %s to %s', (date, week, start, end) => {
    expect(weekStartOf(date, week)).toBe(start);
    expect(weekEndOf(date, week)).toBe(end);
  });

  // 2025-03-09 is a Sunday.
  it.each([
    [null, '2025-03-09', monday, 'noDate'],
    ['2025-02-30', '2025-03-09', monday, 'noDate'],
    ['2025-03-08', '2025-03-09', monday, 'overdue'],
    ['2025-03-09', '2025-03-09', monday, 'today'],
    ['2025-03-10', '2025-03-09', monday, 'tomorrow'],
    ['2025-03-11', '2025-03-09', monday, 'nextWeek'],
    ['2025-03-16', '2025-03-09', monday, 'nextWeek'],
    ['2025-03-17', '2025-03-09', monday, 'later'],
    ['2025-03-11', '2025-03-09', sunday, 'laterThisWeek'],
    ['2025-03-15', '2025-03-09', sunday, 'laterThisWeek'],
    ['2025-03-16', '2025-03-09', sunday, 'nextWeek'],
    ['2025-03-22', '2025-03-09', sunday, 'nextWeek'],
    ['2025-03-23', '2025-03-09', sunday, 'later'],
  ])('%s relative to %s (%j) → %s', (due, today, week, bucket) => {
    expect(dateBucketOf(due, today, week)).toBe(bucket);
  });
});
