// Recurrence series (Part 1.105): one step, the bounded walk with its single jump,
// occurrence counting, the next occurrence, the next due of a task, missed occurrences.
import {
  addDays,
  addMonths,
  dayNumberFromCivil,
  daysBetween,
  daysInMonth,
  formatLocalDate,
  isLocalDate,
  monthsBetween,
  parseLocalDateStrict,
  weekdayOf,
  type LocalDate,
  type LocalTime,
} from '../calendar/local-date';
import { dueInstantMs, instantMsAt, localDateOf, toEpochMs, zoneOffsetMinutes, type InstantInput, type ZoneFn } from '../calendar/zone';
import { K } from '../k';
import type { SetPos } from '../records/recurrence-rule';

/** The members of a rule the series reads (a `RecurrenceRule` fits). */
export interface SeriesRule {
  freq: string;
  interval?: number;
  byWeekday?: readonly number[];
  bySetPos?: number;
  count?: number;
  until?: string;
  anchor?: string;
}

/** The rule's interval truncated, at least 1; missing or non-finite is 1. */
export function normalizedInterval(rule: SeriesRule): number {
  const n = rule.interval;
  if (typeof n !== 'number' || !Number.isFinite(n)) return 1;
  return Math.max(1, Math.trunc(n));
}

/** `byWeekday` with only the integers 0 to 6, without repeats, ascending. */
export function normalizedWeekdays(rule: { byWeekday?: readonly number[] }): number[] {
  const days = new Set<number>();
  for (const d of rule.byWeekday ?? []) if (Number.isInteger(d) && d >= 0 && d <= 6) days.add(d);
  return [...days].sort((a, b) => a - b);
}

export interface SetPosition {
  weekday: number;
  setPos: SetPos;
}

/** Present only when `bySetPos` is set and the first entry of `byWeekday` is a valid weekday. */
export function setPositionOf(rule: SeriesRule): SetPosition | null {
  const pos = rule.bySetPos;
  const weekday = rule.byWeekday?.[0];
  if (typeof pos !== 'number' || !Number.isFinite(pos)) return null;
  if (weekday === undefined || !Number.isInteger(weekday) || weekday < 0 || weekday > 6) return null;
  const setPos = (pos === -1 ? -1 : Math.min(4, Math.max(1, Math.trunc(pos)))) as SetPos;
  return { weekday, setPos };
}

/** The day of the month of the set position's weekday. */
export function setPosDay(year: number, month: number, position: SetPosition): number {
  if (position.setPos === -1) {
    const last = daysInMonth(year, month);
    const lastWeekday = weekdayOfCivil(year, month, last);
    return last - ((lastWeekday - position.weekday + 7) % 7);
  }
  const firstWeekday = weekdayOfCivil(year, month, 1);
  return 1 + ((position.weekday - firstWeekday + 7) % 7) + (position.setPos - 1) * 7;
}

function weekdayOfCivil(year: number, month: number, day: number): number {
  return (((dayNumberFromCivil(year, month, day) + 4) % 7) + 7) % 7;
}

/** The set position's date in the month n months after the date's month. */
function setPosDateAfterMonths(date: LocalDate, months: number, position: SetPosition): LocalDate {
  const [y, m] = parseLocalDateStrict(date);
  const index = y * 12 + (m - 1) + months;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return formatLocalDate(year, month, setPosDay(year, month, position));
}

/** Calendar arithmetic past year 9999 ends the series instead of throwing. */
function orNull(make: () => LocalDate): LocalDate | null {
  try {
    return make();
  } catch (e) {
    if (e instanceof RangeError && e.message.startsWith('date out of range')) return null;
    throw e;
  }
}

/**
 * One step from an occurrence; null when it would leave the four-digit years.
 * A range error "unknown recurrence freq: {freq}" for another frequency.
 */
export function stepOccurrence(date: LocalDate, rule: SeriesRule): LocalDate | null {
  const interval = normalizedInterval(rule);
  switch (rule.freq) {
    case 'daily':
      return orNull(() => addDays(date, interval));
    case 'weekly': {
      const days = normalizedWeekdays(rule);
      if (days.length === 0) return orNull(() => addDays(date, 7 * interval));
      const wd = weekdayOf(date);
      const later = days.find((d) => d > wd);
      if (later !== undefined) return orNull(() => addDays(date, later - wd));
      return orNull(() => addDays(date, 7 * interval - wd + (days[0] as number)));
    }
    case 'monthly': {
      const position = setPositionOf(rule);
      if (position) return orNull(() => setPosDateAfterMonths(date, interval, position));
      return orNull(() => addMonths(date, interval));
    }
    case 'yearly':
      return orNull(() => addMonths(date, 12 * interval));
    default:
      throw new RangeError(`unknown recurrence freq: ${rule.freq}`);
  }
}

export interface WalkResult {
  /** The first occurrence where the condition fails; null when the series ran past year 9999. */
  date: LocalDate | null;
  /** Steps taken, the jump's counted steps included. */
  steps: number;
}

/**
 * The day a plain step-by-step walk of `periods` whole month periods from `date`
 * lands on, without a set position: the day is clamped by every month passed.
 */
function monthJumpDate(date: LocalDate, periods: number, monthsPerPeriod: number): LocalDate {
  const [y, m, d] = parseLocalDateStrict(date);
  let day = d;
  const start = y * 12 + (m - 1);
  // Once the day is 28 or less no month can clamp it; until then follow each period's month.
  for (let j = 1; j <= periods && day > 28; j++) {
    const index = start + j * monthsPerPeriod;
    const year = Math.floor(index / 12);
    day = Math.min(day, daysInMonth(year, index - year * 12 + 1));
  }
  const index = start + periods * monthsPerPeriod;
  const year = Math.floor(index / 12);
  const month = index - year * 12 + 1;
  return formatLocalDate(year, month, day);
}

/** The single jump toward the target: [date, counted steps], or null for no jump. */
function jump(date: LocalDate, rule: SeriesRule, target: LocalDate): [LocalDate, number] | null {
  const interval = normalizedInterval(rule);
  if (rule.freq === 'daily' || rule.freq === 'weekly') {
    const period = rule.freq === 'daily' ? interval : 7 * interval;
    const u = Math.floor(daysBetween(date, target) / period);
    if (u <= 0) return null;
    if (rule.freq === 'daily') return [addDays(date, u * period), u];
    const days = normalizedWeekdays(rule);
    // A whole period from a listed weekday is the same weekday, |days| steps later.
    if (days.length > 0 && !days.includes(weekdayOf(date))) return null;
    return [addDays(date, u * period), u * Math.max(1, days.length)];
  }
  if (rule.freq === 'monthly' || rule.freq === 'yearly') {
    const monthsPerPeriod = rule.freq === 'monthly' ? interval : 12 * interval;
    const r = Math.floor(monthsBetween(date, target) / monthsPerPeriod) - 1;
    if (r <= 0) return null;
    const position = rule.freq === 'monthly' ? setPositionOf(rule) : null;
    const landed = position
      ? setPosDateAfterMonths(date, r * monthsPerPeriod, position)
      : monthJumpDate(date, r, monthsPerPeriod);
    return [landed, r];
  }
  return null;
}

/**
 * Walks a series from `start` while `holds` is true for the occurrence, toward `target`.
 * After `maxSteps` steps (K.recurrenceMaxSteps) it jumps ahead once; the jump lands
 * where the step-by-step walk would, with the same step count.
 */
export function walkSeries(
  start: LocalDate,
  rule: SeriesRule,
  holds: (occurrence: LocalDate) => boolean,
  target: LocalDate,
  maxSteps: number = K.recurrenceMaxSteps,
): WalkResult {
  let date = start;
  let steps = 0;
  let jumped = false;
  while (holds(date)) {
    if (!jumped && steps >= maxSteps) {
      jumped = true;
      const j = jump(date, rule, target);
      if (j) {
        date = j[0];
        steps += j[1];
        if (!holds(date)) break;
      }
    }
    const next = stepOccurrence(date, rule);
    steps += 1;
    if (next === null) return { date: null, steps };
    date = next;
  }
  return { date, steps };
}

/** The date part of a rule's `until` (a legacy date-time keeps its written date). */
export function untilDateOf(rule: SeriesRule): LocalDate | null {
  const until = rule.until;
  if (typeof until !== 'string') return null;
  const part = until.slice(0, 10);
  return isLocalDate(part) ? part : null;
}

/** Occurrences of a counted series before a date (0 without a count or an anchor before the date). */
export function occurrencesBefore(date: LocalDate, rule: SeriesRule, maxSteps: number = K.recurrenceMaxSteps): number {
  if (rule.count === undefined || rule.count === null) return 0;
  const anchor = rule.anchor;
  if (!isLocalDate(anchor) || !(anchor < date)) return 0;
  return walkSeries(anchor, rule, (d) => d < date, addDays(date, -1), maxSteps).steps;
}

/** The series has ended at occurrence d with n occurrences used. */
export function seriesEnded(date: LocalDate, used: number, rule: SeriesRule): boolean {
  const until = untilDateOf(rule);
  if (until !== null && date > until) return true;
  return typeof rule.count === 'number' && used >= rule.count;
}

/** The next occurrence after an occurrence, or null when the series has ended. */
export function nextOccurrenceAfter(date: LocalDate, rule: SeriesRule): LocalDate | null {
  const next = stepOccurrence(date, rule);
  if (next === null) return null;
  return seriesEnded(next, occurrencesBefore(date, rule) + 1, rule) ? null : next;
}

/** The members of a task the series rules read. */
export interface RepeatingTask {
  status?: string;
  dueDate?: string | null;
  dueTime?: LocalTime | null;
  recurrence?: SeriesRule | null;
}

export interface NextDue {
  dueDate: LocalDate;
  dueTime: LocalTime | null;
}

const later = (a: LocalDate, b: LocalDate): LocalDate => (a > b ? a : b);

/**
 * The next occurrence after both now and the task's current due moment, keeping
 * the due time; "exhausted" when the series has ended (or the task has no rule or due date).
 */
export function nextDueForTask(
  task: RepeatingTask,
  now: InstantInput,
  zone: ZoneFn = zoneOffsetMinutes,
  maxSteps: number = K.recurrenceMaxSteps,
): NextDue | 'exhausted' {
  const rule = task.recurrence;
  const due = task.dueDate;
  if (!rule || !isLocalDate(due)) return 'exhausted';
  const time = task.dueTime || null;
  let walk: WalkResult;
  if (time === null) {
    const bound = later(localDateOf(now, zone), due);
    walk = walkSeries(due, rule, (d) => d <= bound, bound, maxSteps);
  } else {
    const bound = Math.max(toEpochMs(now), dueInstantMs(due, time, zone));
    const target = addDays(localDateOf(bound, zone), -1);
    walk = walkSeries(due, rule, (d) => instantMsAt(d, time, zone) <= bound, target, maxSteps);
  }
  if (walk.date === null) return 'exhausted';
  if (seriesEnded(walk.date, occurrencesBefore(due, rule, maxSteps) + walk.steps, rule)) return 'exhausted';
  return { dueDate: walk.date, dueTime: time };
}

/** Occurrences from the due date up to yesterday, at most `cap`. */
export function missedOccurrences(
  task: RepeatingTask,
  now: InstantInput,
  zone: ZoneFn = zoneOffsetMinutes,
  cap: number = K.missedCap,
): number {
  const rule = task.recurrence;
  const due = task.dueDate;
  if (task.status === 'done' || !rule || !isLocalDate(due)) return 0;
  const today = localDateOf(now, zone);
  let date: LocalDate | null = due;
  let used = occurrencesBefore(due, rule);
  let count = 0;
  while (date !== null && count < cap && date < today && !seriesEnded(date, used, rule)) {
    count += 1;
    date = stepOccurrence(date, rule);
    used += 1;
  }
  return count;
}
