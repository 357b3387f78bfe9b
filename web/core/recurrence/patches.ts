// Field patches of the repeat rule and of a due change, with their inverses (Part 1.105).
import { addDays, formatLocalDate, isLocalDate, parseLocalDateStrict, weekdayOf, type LocalDate, type LocalTime } from '../calendar/local-date';
import type { RecurrenceRule } from '../records/recurrence-rule';
import { normalizedWeekdays, setPositionOf, setPosDay } from './series';

export interface DueFieldsTask {
  dueDate?: string | null;
  dueTime?: LocalTime | null;
  reminderOffsetMin?: number | null;
  recurrence?: RecurrenceRule | null;
}

export type DuePatch = Partial<{
  dueDate: LocalDate | null;
  dueTime: LocalTime | null;
  reminderOffsetMin: number | null;
  recurrence: RecurrenceRule | null;
}>;

export interface PatchPair {
  patch: DuePatch;
  inverse: DuePatch;
}

function inverseOf(task: DueFieldsTask, patch: DuePatch): DuePatch {
  const inverse: DuePatch = {};
  for (const key of Object.keys(patch) as (keyof DuePatch)[]) {
    (inverse as Record<string, unknown>)[key] = task[key] ?? null;
  }
  return inverse;
}

/** The first occurrence of a rule on or after today. */
export function firstOccurrenceFrom(rule: RecurrenceRule, today: LocalDate): LocalDate {
  if (rule.freq === 'weekly') {
    const days = normalizedWeekdays(rule);
    if (days.length === 0) return today;
    const wd = weekdayOf(today);
    const ahead = Math.min(...days.map((d) => (d - wd + 7) % 7));
    return addDays(today, ahead);
  }
  if (rule.freq === 'monthly') {
    const position = setPositionOf(rule);
    if (!position) return today;
    const [y, m] = parseLocalDateStrict(today);
    const thisMonth = formatLocalDate(y, m, setPosDay(y, m, position));
    if (thisMonth >= today) return thisMonth;
    const ny = m === 12 ? y + 1 : y;
    const nm = m === 12 ? 1 : m + 1;
    return formatLocalDate(ny, nm, setPosDay(ny, nm, position));
  }
  return today;
}

/** Sets or clears the task's rule; a task without a due date gets the first occurrence from today. */
export function recurrencePatch(task: DueFieldsTask, rule: RecurrenceRule | null, today: LocalDate): PatchPair {
  let patch: DuePatch;
  if (rule === null) {
    patch = { recurrence: null };
  } else if (task.dueDate) {
    const due: string = task.dueDate;
    const anchor = isLocalDate(due) ? due : (due as string).slice(0, 10);
    patch = { recurrence: { ...rule, anchor } };
  } else {
    const first = firstOccurrenceFrom(rule, today);
    patch = { dueDate: first, recurrence: { ...rule, anchor: first } };
  }
  return { patch, inverse: inverseOf(task, patch) };
}

export interface DueChange {
  dueDate: LocalDate | null;
  /** Absent: keep the task's time; null clears it. */
  dueTime?: LocalTime | null;
}

/** A change of the due date (and time); clearing the date clears time, reminder and rule. */
export function dueChangePatch(task: DueFieldsTask, change: DueChange): PatchPair {
  let patch: DuePatch;
  if (change.dueDate === null) {
    patch = { dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null };
  } else {
    patch = { dueDate: change.dueDate };
    const timeGiven = change.dueTime !== undefined;
    const time = timeGiven ? (change.dueTime ?? null) : (task.dueTime ?? null);
    if (timeGiven) patch.dueTime = time;
    if (time === null && task.reminderOffsetMin !== null && task.reminderOffsetMin !== undefined) {
      patch.reminderOffsetMin = null;
    }
    if (task.recurrence) patch.recurrence = { ...task.recurrence, anchor: change.dueDate };
  }
  return { patch, inverse: inverseOf(task, patch) };
}
