// Due state, priority quadrants, priority order, weeks and date buckets.
import { addDays, daysBetween, isLocalDate, weekdayOf, type LocalDate } from '../calendar/local-date';
import { dueInstantMs, localDateOf, toEpochMs, zoneOffsetMinutes, type InstantInput, type ZoneFn } from '../calendar/zone';
import { K } from '../k';
import { levelRank, type Level } from '../levels';
import type { Quadrant } from '../records/fields';
import type { DueTask, PriorityTask } from './live';

export type DueState = 'done' | 'overdue' | 'today' | 'future';

/** The calendar date of a due value: a LocalDate, or the date part of a legacy text; null without one. */
export function dueDateOf(task: { dueDate?: string | null }): LocalDate | null {
  const due = task.dueDate;
  if (due === null || due === undefined || due === '') return null;
  if (isLocalDate(due)) return due;
  const part = (due as string).slice(0, 10);
  return isLocalDate(part) ? part : null;
}

/**
 * "done", "overdue", "today" or "future"; null without a due date. A caller
 * judging many tasks at one instant may pass that instant's local date.
 */
export function dueStateOf(task: DueTask, now: InstantInput, zone: ZoneFn = zoneOffsetMinutes, today?: LocalDate): DueState | null {
  const due = dueDateOf(task);
  if (due === null) return null;
  if (task.status === 'done') return 'done';
  today ??= localDateOf(now, zone);
  if (task.dueTime) {
    if (dueInstantMs(due, task.dueTime, zone) < toEpochMs(now)) return 'overdue';
  } else if (due < today) {
    return 'overdue';
  }
  return due === today ? 'today' : 'future';
}

/** Not done, dated, and due 0 to K.dueSoonDays days from today. */
export function isDueSoon(task: DueTask, today: LocalDate): boolean {
  if (task.status === 'done') return false;
  const due = dueDateOf(task);
  if (due === null) return false;
  const d = daysBetween(today, due);
  return d >= 0 && d <= K.dueSoonDays;
}

export const quadrantRank: Readonly<Record<Quadrant, number>> = Object.freeze({ do: 4, schedule: 3, delegate: 2, drop: 1 });

/** The rank of a quadrant, 0 for none. */
export function quadrantRankOf(q: Quadrant | null): number {
  return q === null ? 0 : quadrantRank[q];
}

/** A level counts as important or urgent from "medium" on; both "none" give no quadrant. */
export function quadrantOf(importance: Level, urgency: Level): Quadrant | null {
  if (importance === 'none' && urgency === 'none') return null;
  const important = levelRank[importance] >= levelRank.medium;
  const urgent = levelRank[urgency] >= levelRank.medium;
  if (important && urgent) return 'do';
  if (important) return 'schedule';
  if (urgent) return 'delegate';
  return 'drop';
}

export type CompareTitles = (a: string, b: string) => number;

/** Quadrant, importance, urgency (higher first), due date (undated last), due time (untimed first), titles. */
export function compareByPriorityDue(a: PriorityTask, b: PriorityTask, compareTitles: CompareTitles): number {
  const q = quadrantRankOf(quadrantOf(b.importance, b.urgency)) - quadrantRankOf(quadrantOf(a.importance, a.urgency));
  if (q !== 0) return q;
  const imp = levelRank[b.importance] - levelRank[a.importance];
  if (imp !== 0) return imp;
  const urg = levelRank[b.urgency] - levelRank[a.urgency];
  if (urg !== 0) return urg;
  const byDue = compareDue(a, b);
  if (byDue !== 0) return byDue;
  return compareTitles(a.title, b.title);
}

/** Due date (undated last, earlier first), then due time (untimed first, earlier first). */
export function compareDue(a: DueTask, b: DueTask): number {
  const da = dueDateOf(a);
  const db = dueDateOf(b);
  if (da === null || db === null) {
    if (da !== db) return da === null ? 1 : -1;
  } else if (da !== db) {
    return da < db ? -1 : 1;
  }
  const ta = a.dueTime || null;
  const tb = b.dueTime || null;
  if (ta === tb) return 0;
  if (ta === null) return -1;
  if (tb === null) return 1;
  return ta < tb ? -1 : 1;
}

export interface WeekSettings {
  /** 0 (Sunday) to 6. */
  firstDay: number;
}

export function weekStartOf(date: LocalDate, week: WeekSettings): LocalDate {
  return addDays(date, -((((weekdayOf(date) - week.firstDay) % 7) + 7) % 7));
}

export function weekEndOf(date: LocalDate, week: WeekSettings): LocalDate {
  return addDays(weekStartOf(date, week), 6);
}

export type DateBucket = 'overdue' | 'today' | 'tomorrow' | 'laterThisWeek' | 'nextWeek' | 'later' | 'noDate';

export const dateBuckets: readonly DateBucket[] = Object.freeze([
  'overdue', 'today', 'tomorrow', 'laterThisWeek', 'nextWeek', 'later', 'noDate',
] as const);

export function dateBucketOf(dueDate: string | null | undefined, today: LocalDate, week: WeekSettings): DateBucket {
  if (!isLocalDate(dueDate)) return 'noDate';
  const d = daysBetween(today, dueDate);
  if (d < 0) return 'overdue';
  if (d === 0) return 'today';
  if (d === 1) return 'tomorrow';
  const e = daysBetween(today, weekEndOf(today, week));
  if (d <= e) return 'laterThisWeek';
  if (d <= e + 7) return 'nextWeek';
  return 'later';
}
