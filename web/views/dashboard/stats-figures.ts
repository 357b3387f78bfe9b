// The dashboard's "now", capacity and period figures over counted tasks and
// completion records. Pure: today, now and the zone arrive as arguments.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import { K } from '../../core/k';
import { dueDateOf, dueStateOf, weekEndOf, weekStartOf, type WeekSettings } from '../../core/tasks/due';
import type { CompletionRecord, Counted, StatsTask } from './stats-counted';

export type DashboardPeriod = 7 | 30 | 90;

export type Clock = { readonly today: LocalDate; readonly now: InstantInput; readonly zone: ZoneFn; readonly week: WeekSettings };

export type NowFigures = {
  readonly remaining: number;
  readonly remainingThisWeek: number;
  readonly inProgress: number;
  readonly overdue: number;
  readonly dueToday: number;
  readonly doneThisWeek: number;
  readonly doneLastWeek: number;
  readonly completion: { readonly done: number; readonly total: number };
  readonly points: { readonly done: number; readonly total: number };
};

export type BusyDay = { readonly date: LocalDate; readonly due: number; readonly over: boolean };
export type Verdict = { readonly verdict: 'onTrack' | 'tight' | 'atRisk'; readonly over: readonly number[]; readonly clear: number };
export type Bucket = { readonly from: LocalDate; readonly to: LocalDate; readonly count: number; readonly points: number; readonly onTime: number; readonly late: number };
export type WeekPoints = { readonly weekStart: LocalDate; readonly points: number; readonly count: number };

/** The upcoming view's set: open counted tasks, subtasks only with a due date. */
export function openSet(counted: Counted): StatsTask[] {
  const out: StatsTask[] = [];
  for (const task of counted.byId.values()) {
    if (!counted.rootOf.has(task.id) || task.status === 'done') continue;
    if (task.parentId === null || dueDateOf(task) !== null) out.push(task);
  }
  return out;
}

const within = (date: LocalDate, from: LocalDate, to: LocalDate) => date >= from && date <= to;
const sum = <T,>(items: readonly T[], of: (item: T) => number) => items.reduce((n, item) => n + of(item), 0);

export function nowFigures(counted: Counted, open: readonly StatsTask[], records: readonly CompletionRecord[], clock: Clock): NowFigures {
  const { today, now, zone, week } = clock;
  const weekStart = weekStartOf(today, week);
  const weekEnd = weekEndOf(today, week);
  const states = open.map((t) => dueStateOf(t, now, zone));
  const doneLeaves = counted.leaves.filter((t) => t.status === 'done');
  return {
    remaining: open.length,
    remainingThisWeek: open.filter((t) => {
      const due = dueDateOf(t);
      return due !== null && within(due, today, weekEnd);
    }).length,
    inProgress: counted.tops.filter((t) => t.status === 'in_progress').length,
    overdue: states.filter((s) => s === 'overdue').length,
    dueToday: states.filter((s) => s === 'today').length,
    doneThisWeek: records.filter((r) => within(r.date, weekStart, today)).length,
    doneLastWeek: records.filter((r) => within(r.date, addDays(weekStart, -7), addDays(today, -7))).length,
    completion: { done: doneLeaves.length, total: counted.leaves.length },
    points: { done: sum(doneLeaves, (t) => t.effort), total: sum(counted.leaves, (t) => t.effort) },
  };
}

export function busiestDays(open: readonly StatsTask[], today: LocalDate, capacity: number): BusyDay[] {
  const counts = new Map<LocalDate, number>();
  for (const task of open) {
    const due = dueDateOf(task);
    if (due !== null) counts.set(due, (counts.get(due) ?? 0) + 1);
  }
  return Array.from({ length: K.dashHorizonDays }, (_, i) => {
    const date = addDays(today, i);
    const due = counts.get(date) ?? 0;
    return { date, due, over: due > capacity };
  });
}

/** Whether the horizon fits: each day's spare capacity clears overdue tasks in turn. */
export function verdictOf(days: readonly BusyDay[], overdue: number, capacity: number): Verdict {
  let left = overdue;
  let clear = 0;
  for (const day of days) {
    if (left <= 0) break;
    left -= Math.max(0, capacity - day.due);
    clear += 1;
  }
  const over = days.flatMap((d, i) => (d.over ? [i] : []));
  const verdict = over.length > 0 || left > 0 ? 'atRisk' : overdue > 0 ? 'tight' : 'onTrack';
  return { verdict, over, clear };
}

/** A day's load against the capacity. */
export function loadLevel(due: number, capacity: number): 'none' | 'over' | 'near' | 'under' {
  if (!(capacity > 0)) return 'none';
  if (due > capacity) return 'over';
  return due >= 0.9 * capacity ? 'near' : 'under';
}

/** The first day of the period's records, today included. */
export const periodStart = (today: LocalDate, period: DashboardPeriod) => addDays(today, -(period - 1));

function bucketRanges(today: LocalDate, period: DashboardPeriod): { from: LocalDate; to: LocalDate }[] {
  const start = periodStart(today, period);
  if (period !== 90) return Array.from({ length: period }, (_, i) => ({ from: addDays(start, i), to: addDays(start, i) }));
  const n = K.dashCompletedWeeklyBuckets;
  return Array.from({ length: n }, (_, i) => {
    const to = addDays(today, -7 * (n - 1 - i));
    const from = addDays(to, -6);
    return { from: from < start ? start : from, to };
  });
}

export function completedBuckets(records: readonly CompletionRecord[], today: LocalDate, period: DashboardPeriod): Bucket[] {
  return bucketRanges(today, period).map(({ from, to }) => {
    const inside = records.filter((r) => within(r.date, from, to));
    const onTime = inside.filter((r) => r.onTime).length;
    return { from, to, count: inside.length, points: sum(inside, (r) => r.points), onTime, late: inside.length - onTime };
  });
}

export function pointsPerWeek(records: readonly CompletionRecord[], today: LocalDate, week: WeekSettings): WeekPoints[] {
  const current = weekStartOf(today, week);
  return Array.from({ length: K.dashPointsWeeks }, (_, i) => {
    const weekStart = addDays(current, -7 * (K.dashPointsWeeks - 1 - i));
    const inside = records.filter((r) => within(r.date, weekStart, addDays(weekStart, 6)));
    return { weekStart, points: sum(inside, (r) => r.points), count: inside.length };
  });
}

export function timeToFinish(records: readonly CompletionRecord[]): { median: number; average: number; count: number } | null {
  const took = records.flatMap((r) => (r.took === null ? [] : [r.took])).sort((a, b) => a - b);
  if (took.length === 0) return null;
  const median = took[Math.floor((took.length - 1) / 2)] as number; // the list is not empty
  return { median, average: Math.round((sum(took, (t) => t) / took.length) * 10) / 10, count: took.length };
}

export function onTimeOf(records: readonly CompletionRecord[]) {
  const onTime = records.filter((r) => r.onTime).length;
  const total = records.length;
  return { onTime, late: total - onTime, total, percent: total === 0 ? 0 : Math.round((onTime / total) * 100) };
}
