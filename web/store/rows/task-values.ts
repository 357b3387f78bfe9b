// Task rows read straight from a reply's value arrays. The common row (no repeat
// rule, no extra fields) is checked and built as its record in one object; any
// other row is read as a row object by `readTask`, so both ways give the same
// outcome and the same issues.
import { checkedTask, plainTags } from '../../core/records/task-quick-check';
import { readFlag } from '../../core/records/fields';
import type { Task, TaskTagBrief } from '../../core/records/records';
import type { Row } from '../executor';
import { byTagName, readTask, statusOf } from './readers';
import type { ReadOutcome } from './row-reader';

const COLUMNS = [
  'id', 'list_id', 'parent_id', 'title', 'description', 'status', 'importance', 'urgency', 'weight', 'start_date',
  'due_date', 'due_time', 'reminder_offset_min', 'recurrence', 'order', 'completed_at', 'auto_complete',
  'time_estimate_seconds', 'is_sample', 'extra_json', 'created_at', 'updated_at', 'deleted_at',
] as const;
type Column = (typeof COLUMNS)[number];

/** Where each task column sits in the value arrays of one reply. */
export interface TaskColumns {
  names: readonly string[];
  at: Record<Column, number>;
  /** Every column a record reads is there. */
  whole: boolean;
}

export function taskColumns(names: readonly string[]): TaskColumns {
  const at = {} as Record<Column, number>;
  // A name given twice reads as the later one, as in a row object.
  for (const column of COLUMNS) at[column] = names.lastIndexOf(column);
  return { names, at, whole: COLUMNS.every((c) => at[c] >= 0) };
}

/** The row object the plain reply would hold. */
export function rowOfValues(values: readonly unknown[], names: readonly string[]): Row {
  const row: Row = {};
  names.forEach((name, k) => {
    row[name] = values[k];
  });
  return row;
}

// The record as `readTask` would build it, or undefined when the row must be read the plain way.
function quickRecord(v: readonly unknown[], at: Record<Column, number>, tags: readonly TaskTagBrief[]): Task | undefined {
  if (v[at.recurrence] !== null || v[at.extra_json] !== null) return undefined;
  const briefs = tags.length === 0 ? [] : plainTags([...tags].sort(byTagName));
  if (briefs === undefined) return undefined;
  return checkedTask({
    id: v[at.id], listId: v[at.list_id], parentId: v[at.parent_id], title: v[at.title], notes: v[at.description],
    status: statusOf(v[at.status]), importance: v[at.importance], urgency: v[at.urgency], effort: v[at.weight],
    startDate: v[at.start_date], dueDate: v[at.due_date], dueTime: v[at.due_time], reminderOffsetMin: v[at.reminder_offset_min],
    recurrence: null, order: v[at.order], completedAt: v[at.completed_at], autoComplete: readFlag(v[at.auto_complete]),
    estimateSeconds: v[at.time_estimate_seconds], isSample: readFlag(v[at.is_sample]), extra: null, tags: briefs,
    createdAt: v[at.created_at], updatedAt: v[at.updated_at], deletedAt: v[at.deleted_at],
  } as Task);
}

/** One task row of value arrays (`columns` of the same reply) as `readTask` reads its row object. */
export function readTaskValues(values: readonly unknown[], columns: TaskColumns, tags: readonly TaskTagBrief[] = []): ReadOutcome<Task> {
  const task = columns.whole ? quickRecord(values, columns.at, tags) : undefined;
  return task !== undefined ? { ok: true, value: task } : readTask(rowOfValues(values, columns.names), tags);
}
