// A quick reading of the common task row: plain fields, no repeat rule. Loads
// read thousands of rows, and the schema's walk costs most of a load. It
// answers the record the schema would, or undefined whenever it is not sure —
// then the schema reads the row and gives its issues.
import { isLegacyDueText } from '../calendar/legacy-due';
import { daysInMonth, isLocalDate } from '../calendar/local-date';
import { isInstantText, isPlainObject, readFlag, reminderOffsets } from './fields';
import type { Task, TaskTagBrief } from './records';

const TASK_KEYS = [
  'id', 'listId', 'parentId', 'title', 'notes', 'status', 'importance', 'urgency', 'effort', 'startDate', 'dueDate',
  'dueTime', 'reminderOffsetMin', 'recurrence', 'order', 'completedAt', 'autoComplete', 'estimateSeconds', 'isSample',
  'extra', 'tags', 'createdAt', 'updatedAt', 'deletedAt',
] as const;
const KNOWN = new Set<string>(TASK_KEYS);

const TIME_FORM = /^([01]\d|2[0-3]):[0-5]\d$/;
const LEVELS = new Set<unknown>(['none', 'low', 'medium', 'high']);
const STATUSES = new Set<unknown>(['todo', 'in_progress', 'done']);

const digitsAt = (v: string, from: number, count: number): number => {
  let n = 0;
  for (let at = from; at < from + count; at += 1) {
    const d = v.charCodeAt(at) - 48;
    if (d < 0 || d > 9) return -1;
    n = n * 10 + d;
  }
  return n;
};

/** "YYYY-MM-DDTHH:MM:SS.sssZ", the form the store writes, read by character; any other form by the full rule. */
function isInstant(v: unknown): v is string {
  if (typeof v !== 'string') return false;
  if (v.length !== 24 || v[4] !== '-' || v[7] !== '-' || v[10] !== 'T' || v[13] !== ':' || v[16] !== ':' || v[19] !== '.' || v[23] !== 'Z') {
    return isInstantText(v);
  }
  const year = digitsAt(v, 0, 4);
  const month = digitsAt(v, 5, 2);
  const day = digitsAt(v, 8, 2);
  return year >= 0 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
    digitsAt(v, 11, 2) >= 0 && digitsAt(v, 11, 2) <= 23 && digitsAt(v, 14, 2) >= 0 && digitsAt(v, 14, 2) <= 59 &&
    digitsAt(v, 17, 2) >= 0 && digitsAt(v, 17, 2) <= 59 && digitsAt(v, 20, 3) >= 0;
}

const isId = (v: unknown): v is string => typeof v === 'string' && v.length > 0 && !v.includes(':');
const orNull = <T>(v: unknown, test: (v: unknown) => v is T): boolean => v === null || v === undefined || test(v);
const isText = (v: unknown): v is string => typeof v === 'string';
const isWhole = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v >= 0;
const isLegacyDate = (v: unknown): v is string =>
  typeof v === 'string' && (v.includes('T') ? isLegacyDueText(v) : isLocalDate(v));
const isTime = (v: unknown): v is string => typeof v === 'string' && TIME_FORM.test(v);
const isOffset = (v: unknown): v is number => typeof v === 'number' && reminderOffsets.includes(v);

/** The tags as fresh plain briefs, or undefined when one is not plain. */
export function plainTags(v: unknown): TaskTagBrief[] | undefined {
  if (v === undefined) return [];
  if (!Array.isArray(v)) return undefined;
  const out: TaskTagBrief[] = [];
  for (const tag of v as unknown[]) {
    if (!isPlainObject(tag) || Object.keys(tag).length !== 3) return undefined;
    const { id, name, color } = tag;
    if (!isId(id) || !isText(name) || !orNull(color, isText)) return undefined;
    out.push({ id, name, color: (color ?? null) as string | null });
  }
  return out;
}

function fieldsPass(c: Record<string, unknown>): boolean {
  return isId(c.id) && isId(c.listId) && orNull(c.parentId, isId) && isText(c.title) && orNull(c.notes, isText) &&
    STATUSES.has(c.status) && LEVELS.has(c.importance) && LEVELS.has(c.urgency) && isWhole(c.effort) &&
    orNull(c.startDate, isLegacyDate) && orNull(c.dueDate, isLegacyDate) && orNull(c.dueTime, isTime) &&
    orNull(c.reminderOffsetMin, isOffset) && (c.recurrence === null || c.recurrence === undefined) &&
    typeof c.order === 'number' && Number.isInteger(c.order) && orNull(c.completedAt, isInstant) &&
    orNull(c.estimateSeconds, isWhole) && orNull(c.extra, isPlainObject) &&
    isInstant(c.createdAt) && isInstant(c.updatedAt) && orNull(c.deletedAt, isInstant);
}

/** The task record for a candidate of known members only, or undefined when the schema must decide. */
export function quickTaskRecord(candidate: unknown): Task | undefined {
  if (!isPlainObject(candidate)) return undefined;
  const c = candidate;
  for (const key in c) if (!KNOWN.has(key)) return undefined;
  if (!fieldsPass(c)) return undefined;
  const tags = plainTags(c.tags);
  if (tags === undefined) return undefined;
  const n = <T>(v: unknown) => (v ?? null) as T | null;
  const task: Task = {
    id: c.id as string, listId: c.listId as string, parentId: n<string>(c.parentId), title: c.title as string,
    notes: n<string>(c.notes), status: c.status as Task['status'], importance: c.importance as Task['importance'],
    urgency: c.urgency as Task['urgency'], effort: c.effort as number, startDate: n<string>(c.startDate),
    dueDate: n<string>(c.dueDate), dueTime: n<string>(c.dueTime), reminderOffsetMin: n<number>(c.reminderOffsetMin),
    recurrence: null, order: c.order as number, completedAt: n<string>(c.completedAt), autoComplete: readFlag(c.autoComplete),
    estimateSeconds: n<number>(c.estimateSeconds), isSample: readFlag(c.isSample), extra: (c.extra ?? null) as Task['extra'],
    tags, createdAt: c.createdAt as string, updatedAt: c.updatedAt as string, deletedAt: n<string>(c.deletedAt),
  };
  return acrossFieldsHold(task) ? task : undefined;
}

// The rules across fields: the schema words their issues.
const acrossFieldsHold = (task: Task): boolean =>
  !(task.dueTime !== null && task.dueDate === null) && !(task.reminderOffsetMin !== null && task.dueTime === null) &&
  !(task.parentId !== null && task.parentId === task.id);

/**
 * A candidate already in the record's shape (every member present, null for none, tags
 * plain briefs, flags read) is its own record when `quickTaskRecord` would take it.
 */
export function checkedTask(candidate: Task): Task | undefined {
  return fieldsPass(candidate) && acrossFieldsHold(candidate) ? candidate : undefined;
}
