// Tasks written by older builds carry a date-time in "due_date"; the store
// keeps a calendar date and a wall-clock time instead.
import { normalizeLegacyDue } from '../../core/calendar/legacy-due';
import type { ZoneFn } from '../../core/calendar/zone';
import type { SyncChange } from '../wire-records';

const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The change as this build stores it; throws a RangeError for a due value that is no readable date-time. */
export function convertLegacyTask(change: SyncChange, zone?: ZoneFn): SyncChange {
  const data = change.data;
  if (change.entity !== 'task' || change.op !== 'put' || data === null) return change;
  const due = data.due_date;
  if (typeof due !== 'string' || !due.includes('T')) return change;
  const offset = data.reminder_offset_min;
  const result = normalizeLegacyDue(
    { dueDate: due, dueTime: textOrNull(data.due_time), startDate: textOrNull(data.start_date), reminderOffsetMin: typeof offset === 'number' ? offset : null },
    zone,
  );
  const next: Record<string, unknown> = { ...data, due_date: result.dueDate, due_time: result.dueTime };
  if (result.startDate !== null) next.start_date = result.startDate;
  if (typeof offset !== 'number' && result.reminderOffsetMin !== null) next.reminder_offset_min = result.reminderOffsetMin;
  return { ...change, data: next };
}
