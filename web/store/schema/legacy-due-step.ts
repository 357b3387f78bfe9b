// Moving legacy date-time due and start values to calendar dates with a due time.
import { defaultReminderOffset, parseLegacyDue, type LegacyDue } from '../../core/calendar/legacy-due';
import { formatLocalTime, isLocalDate } from '../../core/calendar/local-date';
import type { ZoneFn } from '../../core/calendar/zone';
import type { Statement } from '../executor';
import type { MigrationContext } from './migration-step';
import { dropVersionTrigger, finalVersionTrigger } from './trigger';

interface LegacyTaskRow {
  id: string;
  due_date: unknown;
  start_date: unknown;
  recurrence: unknown;
}

// A value that does not parse stays as it is.
function tryLegacy(text: string, zone: ZoneFn): LegacyDue | null {
  try {
    return parseLegacyDue(text, zone);
  } catch {
    return null;
  }
}

function toDate(value: unknown, zone: ZoneFn): unknown {
  if (typeof value !== 'string' || isLocalDate(value)) return value;
  return tryLegacy(value, zone)?.date ?? value;
}

function parseRule(text: unknown): Record<string, unknown> | null {
  if (typeof text !== 'string') return null;
  try {
    const rule: unknown = JSON.parse(text);
    return typeof rule === 'object' && rule !== null && !Array.isArray(rule) ? (rule as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The UPDATE of one task, or null when nothing in it changes. */
export function legacyDueUpdate(row: LegacyTaskRow, zone: ZoneFn): Statement | null {
  let dueDate = row.due_date;
  let dueTime: string | null = null;
  let reminder: number | null = null;
  if (typeof dueDate === 'string' && !isLocalDate(dueDate)) {
    const legacy = tryLegacy(dueDate, zone);
    if (legacy) {
      dueDate = legacy.date;
      const allDay = legacy.hours === 9 && legacy.minutes === 0 && legacy.seconds === 0 && legacy.ms === 0;
      if (!allDay) {
        dueTime = formatLocalTime(legacy.hours, legacy.minutes);
        reminder = defaultReminderOffset();
      }
    }
  }
  const startDate = toDate(row.start_date, zone);
  let recurrence = row.recurrence;
  const rule = parseRule(row.recurrence);
  if (rule) {
    const next = { ...rule };
    if (typeof next.until === 'string') next.until = toDate(next.until, zone);
    if (next.anchor === undefined && typeof dueDate === 'string') next.anchor = dueDate;
    const text = JSON.stringify(next);
    if (text !== JSON.stringify(rule)) recurrence = text;
  }
  const changed =
    dueDate !== row.due_date || dueTime !== null || startDate !== row.start_date || recurrence !== row.recurrence;
  if (!changed) return null;
  return {
    sql:
      'UPDATE tasks SET due_date = $1, due_time = $2, reminder_offset_min = COALESCE(reminder_offset_min, $3), ' +
      'start_date = $4, recurrence = $5 WHERE id = $6',
    params: [dueDate as string | null, dueTime, reminder, startDate as string | null, recurrence as string | null, row.id],
  };
}

/** Reads the tasks that still hold legacy values and builds their updates. */
export async function legacyDueUpdates(context: MigrationContext): Promise<Statement[]> {
  const rows = (await context.executor.select(
    'SELECT id, due_date, start_date, recurrence FROM tasks ' +
      "WHERE instr(due_date, 'T') > 0 OR instr(start_date, 'T') > 0 OR (recurrence IS NOT NULL AND " +
      "CASE WHEN json_valid(recurrence) THEN json_type(recurrence, '$.anchor') IS NULL ELSE 1 END)",
  )) as unknown as LegacyTaskRow[];
  const updates = rows.map((row) => legacyDueUpdate(row, context.zone)).filter((s): s is Statement => s !== null);
  if (updates.length === 0) return [];
  // The moved values are not edits: keep them out of the version history.
  return [{ sql: dropVersionTrigger }, ...updates, { sql: finalVersionTrigger }];
}
