// Recurrence series walks anchored 30 years back (Part 1.105). Each group pairs
// the walk with a plain loop over the same dates through Date arithmetic in the
// same run; Vitest prints the ratio between them in its summary.
import { bench, describe } from 'vitest';
import { fixedZone } from '../web/core/calendar/zone';
import { nextDueForTask, type RepeatingTask } from '../web/core/recurrence/series';

const NOW = '2025-03-10T12:00:00.000Z';
const NOW_MS = Date.parse(NOW);
const ANCHOR = '1995-03-10';
const ANCHOR_MS = Date.parse(`${ANCHOR}T00:00:00.000Z`);
const DAY = 86_400_000;
const zone = fixedZone(0);

const dateText = (ms: number) => new Date(ms).toISOString().slice(0, 10);
const TODAY = dateText(NOW_MS);

// Baselines: the first occurrence after today, found by visiting the same dates.
function baselineDaily(): string {
  let ms = ANCHOR_MS;
  while (dateText(ms) <= TODAY) ms += DAY;
  return dateText(ms);
}

function baselineWeekly(days: readonly number[]): string {
  let ms = ANCHOR_MS;
  for (;;) {
    ms += DAY;
    if (days.includes(new Date(ms).getUTCDay()) && dateText(ms) > TODAY) return dateText(ms);
  }
}

function lastWeekdayOfMonth(year: number, month: number, weekday: number): number {
  const last = new Date(0);
  last.setUTCFullYear(year, month + 1, 0);
  last.setUTCHours(0, 0, 0, 0);
  return last.getTime() - ((last.getUTCDay() - weekday + 7) % 7) * DAY;
}

function baselineMonthlyLast(weekday: number): string {
  const start = new Date(ANCHOR_MS);
  let year = start.getUTCFullYear();
  let month = start.getUTCMonth();
  for (;;) {
    month += 1;
    if (month === 12) {
      month = 0;
      year += 1;
    }
    const ms = lastWeekdayOfMonth(year, month, weekday);
    if (dateText(ms) > TODAY) return dateText(ms);
  }
}

const daily: RepeatingTask = { dueDate: ANCHOR, recurrence: { freq: 'daily', interval: 1, anchor: ANCHOR } };
const weekly: RepeatingTask = { dueDate: ANCHOR, recurrence: { freq: 'weekly', interval: 1, byWeekday: [1, 3, 5] } };
const monthly: RepeatingTask = { dueDate: '1995-03-31', recurrence: { freq: 'monthly', interval: 1, byWeekday: [5], bySetPos: -1 } };

// The walk and its baseline must agree before they are timed.
function check(task: RepeatingTask, expected: string): void {
  const next = nextDueForTask(task, NOW, zone);
  if (next === 'exhausted' || next.dueDate !== expected) {
    throw new Error(`walk and baseline disagree: ${JSON.stringify(next)} vs ${expected}`);
  }
}
check(daily, baselineDaily());
check(weekly, baselineWeekly([1, 3, 5]));
check(monthly, baselineMonthlyLast(5));

describe('daily series anchored 30 years back (about 11,000 occurrences; jumps after 10,000)', () => {
  bench('nextDueForTask', () => {
    nextDueForTask(daily, NOW, zone);
  });
  bench('baseline: Date loop over the same days', () => {
    baselineDaily();
  });
});

describe('weekly Mon/Wed/Fri series anchored 30 years back (about 4,700 occurrences)', () => {
  bench('nextDueForTask', () => {
    nextDueForTask(weekly, NOW, zone);
  });
  bench('baseline: Date loop over the same days', () => {
    baselineWeekly([1, 3, 5]);
  });
});

describe('monthly last-Friday series anchored 30 years back (360 occurrences)', () => {
  bench('nextDueForTask', () => {
    nextDueForTask(monthly, NOW, zone);
  });
  bench('baseline: Date loop over the same months', () => {
    baselineMonthlyLast(5);
  });
});
