// The version-capture trigger: earlier field values of a task, recorded when it changes.

const FINAL_COLUMNS = [
  'title', 'description', 'status', 'due_date', 'due_time', 'reminder_offset_min',
  'start_date', 'importance', 'urgency', 'weight', 'recurrence', 'auto_complete',
] as const;

const FIRST_COLUMNS = FINAL_COLUMNS.filter((c) => c !== 'due_time' && c !== 'reminder_offset_min');

/** Columns whose change records a version, as the store at its current version watches them. */
export const versionedTaskColumns: readonly string[] = FINAL_COLUMNS;

export const dropVersionTrigger = 'DROP TRIGGER IF EXISTS task_version_capture';

// A missing sync_ctl row counts as "not applying".
const NOT_APPLYING = 'COALESCE((SELECT applying FROM sync_ctl WHERE id = 1), 0) = 0';

function trigger(columns: readonly string[], withId: boolean, applyingTest: boolean): string {
  const changed = columns.map((c) => `OLD.${c} IS NOT NEW.${c}`).join(' OR ');
  const snapshot = columns.map((c) => `'${c}', OLD.${c}`).join(', ');
  const when = applyingTest ? `(${changed}) AND ${NOT_APPLYING}` : changed;
  const idColumn = withId ? 'id, ' : '';
  const idValue = withId ? 'lower(hex(randomblob(16))), ' : '';
  return (
    'CREATE TRIGGER task_version_capture AFTER UPDATE ON tasks ' +
    `WHEN ${when} BEGIN ` +
    `INSERT INTO task_versions (${idColumn}task_id, snapshot, updated_at, captured_at) ` +
    `VALUES (${idValue}OLD.id, json_object(${snapshot}), OLD.updated_at, NEW.updated_at); END`
  );
}

/** The first form: ten columns, no version id, no replay test. */
export const firstVersionTrigger = trigger(FIRST_COLUMNS, false, false);
/** Random version ids and the replay test, still ten columns. */
export const secondVersionTrigger = trigger(FIRST_COLUMNS, true, true);
/** The current form: twelve columns. */
export const finalVersionTrigger = trigger(FINAL_COLUMNS, true, true);
