// Every dashboard figure as one pure function of the tasks, the completion
// events, the tracked time and the clock; plus the summary panel's subset.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import type { InstantInput, ZoneFn } from '../../core/calendar/zone';
import { localDateOf } from '../../core/calendar/zone';
import type { WeekSettings } from '../../core/tasks/due';
import { dueDateOf, weekStartOf } from '../../core/tasks/due';
import {
  priorityMix, projectRows, tagRows, timeVsEstimate, type EstimateRow, type MixKey, type ProjectRow, type RunningTimer, type TagRow,
} from './stats-breakdown';
import {
  completionRecords, countTasks, dashboardRecords, type CompletionEvent, type CountingFacts, type StatsTask,
} from './stats-counted';
import {
  busiestDays, completedBuckets, nowFigures, onTimeOf, openSet, periodStart, pointsPerWeek, timeToFinish, verdictOf,
  type BusyDay, type Bucket, type Clock, type DashboardPeriod, type NowFigures, type Verdict, type WeekPoints,
} from './stats-figures';

export type DashboardInput = CountingFacts & {
  readonly events: readonly CompletionEvent[];
  /** Every project id in project order. */
  readonly projectIds: readonly string[];
  readonly tagOrder: readonly string[];
  readonly compareNames: (a: string, b: string) => number;
  readonly zone: ZoneFn;
  /** Tracked seconds per task over its live time entries. */
  readonly timeTotals: ReadonlyMap<string, number>;
  readonly running: RunningTimer;
  readonly now: InstantInput;
  readonly week: WeekSettings;
  readonly period: DashboardPeriod;
  readonly capacity: number;
};

export type DashboardModel = {
  readonly today: LocalDate;
  readonly period: DashboardPeriod;
  readonly weekly: boolean;
  readonly noPoints: boolean;
  readonly now: NowFigures;
  readonly capacity: number;
  readonly busiestDays: readonly BusyDay[];
  readonly verdict: Verdict;
  readonly completed: readonly Bucket[];
  readonly pointsPerWeek: readonly WeekPoints[];
  readonly timeToFinish: { readonly median: number; readonly average: number; readonly count: number } | null;
  readonly onTime: { readonly onTime: number; readonly late: number; readonly total: number; readonly percent: number };
  readonly timeVsEstimate: readonly EstimateRow[];
  readonly priorityMix: Readonly<Record<MixKey, { readonly tasks: number; readonly points: number }>>;
  readonly projects: readonly ProjectRow[];
  readonly noProject: ProjectRow | null;
  readonly multiProject: boolean;
  readonly tags: readonly TagRow[];
  readonly noTag: TagRow | null;
};

const clockOf = (input: DashboardInput): Clock => ({
  today: localDateOf(input.now, input.zone), now: input.now, zone: input.zone, week: input.week,
});

export function dashboardModel(input: DashboardInput): DashboardModel {
  const clock = clockOf(input);
  const { today } = clock;
  const counted = countTasks(input);
  const records = dashboardRecords(input.events, counted, input, today, input.zone);
  const start = periodStart(today, input.period);
  const inPeriod = records.filter((r) => r.date >= start);
  const open = openSet(counted);
  const now = nowFigures(counted, open, records, clock);
  const days = busiestDays(open, today, input.capacity);
  const projects = projectRows(counted, input.projectIds, input.scope, inPeriod, clock);
  const tags = tagRows(counted, input.tagOrder, input.compareNames, inPeriod);
  return {
    today,
    period: input.period,
    weekly: input.period === 90,
    noPoints: counted.leaves.every((t) => t.effort === 0),
    now,
    capacity: input.capacity,
    busiestDays: days,
    verdict: verdictOf(days, now.overdue, input.capacity),
    completed: completedBuckets(inPeriod, today, input.period),
    pointsPerWeek: pointsPerWeek(records, today, input.week),
    timeToFinish: timeToFinish(inPeriod),
    onTime: onTimeOf(inPeriod),
    timeVsEstimate: timeVsEstimate(counted, projects.all, input.timeTotals, input.running, input.now),
    priorityMix: priorityMix(counted),
    projects: projects.top,
    noProject: projects.noProject,
    multiProject: input.scope === null && counted.tops.some((t) => counted.projectsOfRoot(t.id).length > 1),
    tags: tags.tags,
    noTag: tags.noTag,
  };
}

export type SummaryFigures = {
  readonly today: { readonly done: number; readonly total: number };
  readonly streak: number;
  readonly doneThisWeek: number;
  readonly doneLastWeek: number;
  readonly pointsThisWeek: number;
  readonly openPoints: number;
  readonly overdue: number;
  readonly dueToday: number;
};

type SummaryInput = Omit<DashboardInput, 'projectIds' | 'tagOrder' | 'compareNames' | 'timeTotals' | 'running' | 'period' | 'capacity'>;

/** Days in a row, back from today (or yesterday when today has none), with a completion. */
export function streakOf(dates: ReadonlySet<LocalDate>, today: LocalDate): number {
  let day = dates.has(today) ? today : addDays(today, -1);
  let n = 0;
  while (dates.has(day)) {
    n += 1;
    day = addDays(day, -1);
  }
  return n;
}

export function summaryFigures(input: SummaryInput): SummaryFigures {
  const clock: Clock = { today: localDateOf(input.now, input.zone), now: input.now, zone: input.zone, week: input.week };
  const { today } = clock;
  const counted = countTasks(input);
  const records = dashboardRecords(input.events, counted, input, today, input.zone);
  const everyRecord = completionRecords(input.events, counted, input, { today, zone: input.zone, leavesOnly: false, historyDays: null });
  const open = openSet(counted);
  const now = nowFigures(counted, open, records, clock);
  const dueToday = counted.leaves.filter((t: StatsTask) => dueDateOf(t) === today);
  const weekStart = weekStartOf(today, input.week);
  return {
    today: { done: dueToday.filter((t) => t.status === 'done').length, total: dueToday.length },
    streak: streakOf(new Set(everyRecord.map((r) => r.date)), today),
    doneThisWeek: now.doneThisWeek,
    doneLastWeek: now.doneLastWeek,
    pointsThisWeek: records.filter((r) => r.date >= weekStart && r.date <= today).reduce((n, r) => n + r.points, 0),
    openPoints: counted.leaves.filter((t) => t.status !== 'done').reduce((n, t) => n + t.effort, 0),
    overdue: now.overdue,
    dueToday: now.dueToday,
  };
}

export { loadLevel } from './stats-figures';
export type { CompletionEvent, StatsTask } from './stats-counted';
export type { DashboardPeriod } from './stats-figures';
