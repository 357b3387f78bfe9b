// Old stores hold task rows whose due date or repeat rule no reader understands.
// Dropping such a row would hide the task and orphan its subtasks, so the
// unreadable fields read as null and their stored text moves into `extra`.
import { issueText, parseRecord } from '../../core/records/parse';
import { taskSchema, type Task } from '../../core/records/records';
import type { Row } from '../executor';
import type { ReadOutcome } from './row-reader';

/** The key in `extra` under which the stored text of unreadable columns is kept. */
export const UNREADABLE_KEY = 'unreadable';

// Field → column, and the fields that cannot stand once it is cleared.
const SALVAGEABLE: Record<string, { column: string; clears: string[] }> = {
  recurrence: { column: 'recurrence', clears: [] },
  startDate: { column: 'start_date', clears: [] },
  dueDate: { column: 'due_date', clears: ['dueTime', 'reminderOffsetMin'] },
};
const COLUMNS: Record<string, string> = { dueTime: 'due_time', reminderOffsetMin: 'reminder_offset_min' };

const fieldOf = (issue: string) => issue.split(/[.:]/)[0] as string;

/**
 * Reads a refused task again without its unreadable fields. Answers the refusal unchanged
 * when another field is at fault too; else the record with the issues to report.
 */
export function salvageTask(row: Row, candidate: Record<string, unknown>, refused: ReadOutcome<Task>): ReadOutcome<Task> {
  if (refused.ok) return refused;
  const extra = candidate.extra;
  if (extra !== null && (typeof extra !== 'object' || Array.isArray(extra))) return refused;
  const reported: string[] = [];
  const kept: Record<string, unknown> = {};
  const earlier = (extra as Record<string, unknown> | null)?.[UNREADABLE_KEY];
  let fixed: Record<string, unknown> = { ...candidate };
  let pending = refused.issues;
  // A JSON issue stops the reader before the schema runs, so a second pass may find more.
  for (let pass = 0; pass < 2; pass += 1) {
    const fields = [...new Set(pending.map(fieldOf))];
    if (!fields.every((f) => f in SALVAGEABLE)) return refused;
    reported.push(...pending);
    fixed = clearFields(row, fixed, fields, kept);
    const stash = typeof earlier === 'object' && earlier !== null ? { ...earlier, ...kept } : kept;
    const parsed = parseRecord(taskSchema, { ...fixed, extra: { ...((extra as Record<string, unknown> | null) ?? {}), [UNREADABLE_KEY]: stash } });
    if (parsed.ok) return { ok: true, value: parsed.value, salvaged: { table: refused.table, id: refused.id ?? '?', issues: reported } };
    pending = parsed.issues.map(issueText);
  }
  return refused;
}

function clearFields(row: Row, record: Record<string, unknown>, fields: readonly string[], kept: Record<string, unknown>) {
  const fixed = { ...record };
  for (const field of fields) {
    const { column, clears } = SALVAGEABLE[field] as (typeof SALVAGEABLE)[string];
    for (const name of [field, ...clears]) {
      const col = name === field ? column : (COLUMNS[name] as string);
      if (row[col] !== null && row[col] !== undefined) kept[col] = row[col];
      fixed[name] = null;
    }
  }
  return fixed;
}
