// The date rules a task must satisfy (Part 1.104).

export type DateViolationCode =
  | 'date.startAfterDue'
  | 'date.timeWithoutDate'
  | 'date.reminderWithoutTime'
  | 'date.repeatWithoutDue';

export interface DateViolation {
  code: DateViolationCode;
  fields: string[];
}

export interface DatedTask {
  startDate?: string | null;
  dueDate?: string | null;
  dueTime?: string | null;
  reminderOffsetMin?: number | null;
  recurrence?: unknown;
}

const given = (v: unknown): boolean => v !== null && v !== undefined && v !== '';

/** The task with the patch applied; every violation, in a fixed order. */
export function checkTaskDates(
  task: DatedTask,
  patch: Partial<DatedTask> = {},
): { ok: true } | { ok: false; violations: DateViolation[] } {
  const t = { ...task, ...patch };
  const violations: DateViolation[] = [];
  if (given(t.startDate) && given(t.dueDate) && (t.startDate as string) > (t.dueDate as string)) {
    violations.push({ code: 'date.startAfterDue', fields: ['startDate', 'dueDate'] });
  }
  if (given(t.dueTime) && !given(t.dueDate)) violations.push({ code: 'date.timeWithoutDate', fields: ['dueTime'] });
  if (given(t.reminderOffsetMin) && !given(t.dueTime)) {
    violations.push({ code: 'date.reminderWithoutTime', fields: ['reminderOffsetMin'] });
  }
  if (given(t.recurrence) && !given(t.dueDate)) violations.push({ code: 'date.repeatWithoutDue', fields: ['recurrence'] });
  return violations.length === 0 ? { ok: true } : { ok: false, violations };
}
