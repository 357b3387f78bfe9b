// Legacy due values (Part 1.102): older records kept a due value as a date-time text.
import { K } from '../k';
import { formatLocalTime, isLocalDate, parseLocalDate, type LocalDate, type LocalTime } from './local-date';
import { parseInstantMs, wallClockOf, zoneOffsetMinutes, type ZoneFn } from './zone';

const LEGACY_FORM = /^(\d{4}-\d{2}-\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?(Z|[+-]\d{2}:?\d{2})?$/;

/** The wall-clock reading of a legacy due value. */
export interface LegacyDue {
  date: LocalDate;
  hours: number;
  minutes: number;
  seconds: number;
  ms: number;
}

const notLegacy = (text: unknown): RangeError => new RangeError(`not a legacy due value: ${String(text)}`);

/** True when the text is a LocalDate or a legacy date-time (zone optional). */
export function isLegacyDueText(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  try {
    parseLegacyDue(value);
    return true;
  } catch {
    return false;
  }
}

/**
 * Reads a legacy due value. Without a zone designator the written date and wall
 * time are taken as they stand; with one the text is an instant read in the zone.
 */
export function parseLegacyDue(text: string, zone: ZoneFn = zoneOffsetMinutes): LegacyDue {
  if (isLocalDate(text)) return { date: text, hours: 0, minutes: 0, seconds: 0, ms: 0 };
  const m = typeof text === 'string' ? LEGACY_FORM.exec(text) : null;
  if (!m) throw notLegacy(text);
  const date = m[1] as string;
  const hours = Number(m[2]);
  const minutes = Number(m[3]);
  const seconds = m[4] === undefined ? 0 : Number(m[4]);
  const ms = m[5] === undefined ? 0 : Number(`${m[5]}00`.slice(0, 3));
  if (!parseLocalDate(date) || hours > 23 || minutes > 59 || seconds > 59) throw notLegacy(text);
  if (m[6] === undefined) return { date, hours, minutes, seconds, ms };
  const at = parseInstantMs(text);
  if (!Number.isFinite(at)) throw notLegacy(text);
  const w = wallClockOf(at, zone);
  return { date: w.date, hours: w.hours, minutes: w.minutes, seconds: w.seconds, ms: w.ms };
}

/** The due fields of a task as `normalizeLegacyDue` reads and returns them. */
export interface DueFields {
  dueDate?: string | null;
  dueTime?: LocalTime | null;
  startDate?: string | null;
  reminderOffsetMin?: number | null;
  recurrence?: unknown;
}

export interface NormalizedDue<R> {
  dueDate: LocalDate | null;
  dueTime: LocalTime | null;
  startDate: LocalDate | null;
  reminderOffsetMin: number | null;
  recurrence: R | null;
}

/** K.reminderDefaultOffsetMin, checked against K.reminderOffsetsMin. */
export function defaultReminderOffset(): number {
  const value = K.reminderDefaultOffsetMin as number;
  if (!(K.reminderOffsetsMin as readonly (number | null)[]).includes(value)) {
    throw new RangeError(`K.reminderDefaultOffsetMin is not one of K.reminderOffsetsMin: ${value}`);
  }
  return value;
}

/** Turns legacy date-time due and start values into calendar values. */
export function normalizeLegacyDue<T extends DueFields>(
  task: T,
  zone: ZoneFn = zoneOffsetMinutes,
): NormalizedDue<NonNullable<T['recurrence']>> {
  const recurrence = (task.recurrence ?? null) as NonNullable<T['recurrence']> | null;
  let dueDate: LocalDate | null = task.dueDate ?? null;
  let dueTime: LocalTime | null = task.dueTime ?? null;
  let reminderOffsetMin: number | null = task.reminderOffsetMin ?? null;
  if (dueDate !== null && !isLocalDate(dueDate)) {
    const legacy = parseLegacyDue(dueDate, zone);
    dueDate = legacy.date;
    const allDay = legacy.hours === 9 && legacy.minutes === 0 && legacy.seconds === 0 && legacy.ms === 0;
    dueTime = allDay ? null : formatLocalTime(legacy.hours, legacy.minutes);
    if (dueTime !== null && reminderOffsetMin === null) reminderOffsetMin = defaultReminderOffset();
  }
  let startDate: LocalDate | null = task.startDate ?? null;
  if (startDate !== null && !isLocalDate(startDate)) startDate = parseLegacyDue(startDate, zone).date;
  return { dueDate, dueTime, startDate, reminderOffsetMin, recurrence };
}
