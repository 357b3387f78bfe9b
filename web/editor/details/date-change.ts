// A change of the due or start date as one write: the patch, its inverse
// when the change clears a date (so the write offers undo), or a refusal
// when the dates would break their rules.
import type { DuePatch, DueFieldsTask, PatchPair } from '../../core/recurrence/patches';

export type DatedDetails = DueFieldsTask & { readonly startDate?: string | null };

export type DateRules = {
  readonly datesValid: (task: DatedDetails, patch: Readonly<Record<string, unknown>>) => { ok: boolean };
  readonly dueChange: (task: DueFieldsTask, change: { dueDate: string | null }) => PatchPair;
};

export type DateChange =
  | { readonly kind: 'refused' }
  | { readonly kind: 'write'; readonly patch: Readonly<Record<string, unknown>>; readonly inverse: Readonly<Record<string, unknown>> | null };

export function dateChange(task: DatedDetails, field: 'due' | 'start', value: string | null, rules: DateRules): DateChange {
  if (field === 'due') {
    const { patch, inverse } = rules.dueChange(task, { dueDate: value });
    if (!rules.datesValid(task, patch).ok) return { kind: 'refused' };
    return { kind: 'write', patch, inverse: value === null ? inverse : null };
  }
  const patch = { startDate: value };
  if (!rules.datesValid(task, patch).ok) return { kind: 'refused' };
  return { kind: 'write', patch, inverse: value === null ? { startDate: task.startDate ?? null } : null };
}

/** Turning the time off drops time and reminder; a new time brings the default reminder when there was none. */
export function dueTimePatch(task: DatedDetails, time: string | null, defaultOffset: number): DuePatch | null {
  if (!task.dueDate) return null;
  if (time === null) return task.dueTime ? { dueTime: null, reminderOffsetMin: null } : null;
  const hasReminder = task.reminderOffsetMin !== null && task.reminderOffsetMin !== undefined;
  return hasReminder ? { dueTime: time } : { dueTime: time, reminderOffsetMin: defaultOffset };
}

/** The time a reminder fires: the due time less the offset, wrapping past midnight. */
export function reminderTime(dueTime: string, offsetMin: number): string {
  const [h, m] = dueTime.split(':').map(Number) as [number, number];
  const total = (((h * 60 + m - offsetMin) % 1440) + 1440) % 1440;
  return `${String(Math.floor(total / 60)).padStart(2, '0')}:${String(total % 60).padStart(2, '0')}`;
}
