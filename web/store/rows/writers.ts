// Record → row: the inverse of the row readers, used by restores.
import type { BindValue } from '../executor';

type Rec = Record<string, unknown>;
export type ColumnWriter = [column: string, value: (r: Rec) => BindValue];

const flag = (v: unknown): number => (v === true || v === 1 || v === '1' ? 1 : v === false || v === 0 || v === '0' ? 0 : v ? 1 : 0);
const json = (v: unknown): string | null => (v === null || v === undefined ? null : JSON.stringify(v));
const plain = (v: unknown): BindValue => (v === undefined ? null : (v as BindValue));
const field = (name: string): ((r: Rec) => BindValue) => (r) => plain(r[name]);

const STORED_STATUS: Record<string, string> = { todo: 'open', in_progress: 'wip', done: 'done' };
export const storedStatusOf = (status: unknown): string =>
  typeof status === 'string' ? (STORED_STATUS[status] ?? status) : 'open';

const stamps: ColumnWriter[] = [
  ['created_at', field('createdAt')],
  ['updated_at', field('updatedAt')],
  ['deleted_at', field('deletedAt')],
];

const EPOCH = '1970-01-01T00:00:00.000Z';

export const rowWriters: Readonly<Record<string, readonly ColumnWriter[]>> = {
  lists: [
    ['id', field('id')], ['title', field('title')], ['due_date', field('dueDate')], ['color', field('color')],
    ['order', field('order')], ['parent_id', () => null], ...stamps, ['is_sample', (r) => flag(r.isSample)],
    ['extra_json', (r) => json(r.extra)], ['is_default', (r) => flag(r.isDefault)],
  ],
  projects: [
    ['id', field('id')], ['name', field('name')], ['color', field('color')], ['order', field('order')], ...stamps,
    ['is_sample', (r) => flag(r.isSample)], ['extra_json', (r) => json(r.extra)],
  ],
  tags: [
    ['id', field('id')], ['name', field('name')], ['color', field('color')],
    ['updated_at', (r) => plain(r.updatedAt ?? EPOCH)], ['deleted_at', field('deletedAt')],
    ['is_sample', (r) => flag(r.isSample)], ['extra_json', (r) => json(r.extra)],
  ],
  tasks: [
    ['id', field('id')], ['list_id', field('listId')], ['title', field('title')], ['status', (r) => storedStatusOf(r.status)],
    ['due_date', field('dueDate')], ['order', field('order')], ['completed_at', field('completedAt')],
    ['parent_id', field('parentId')], ...stamps, ['description', field('notes')],
    ['importance', (r) => plain(r.importance ?? 'none')], ['urgency', (r) => plain(r.urgency ?? 'none')],
    ['auto_complete', (r) => flag(r.autoComplete ?? true)], ['start_date', field('startDate')],
    ['weight', (r) => plain(r.effort ?? 1)], ['recurrence', (r) => json(r.recurrence)],
    ['time_estimate_seconds', field('estimateSeconds')], ['is_sample', (r) => flag(r.isSample)],
    ['extra_json', (r) => json(r.extra)], ['due_time', field('dueTime')], ['reminder_offset_min', field('reminderOffsetMin')],
  ],
  comments: [
    ['id', field('id')], ['task_id', field('taskId')], ['body', field('body')], ...stamps, ['extra_json', (r) => json(r.extra)],
    ['author_id', field('authorId')], ['author_name', field('authorName')], ['edited_at', field('editedAt')],
  ],
  attachments: [
    ['id', field('id')], ['task_id', field('taskId')], ['name', field('name')], ['path', () => ''],
    ['size', field('sizeBytes')], ['size_bytes', field('sizeBytes')], ['mime', field('mime')], ['added_by', field('addedBy')],
    ['extra_json', (r) => json(r.extra)], ...stamps,
  ],
  time_entries: [
    ['id', field('id')], ['task_id', field('taskId')], ['kind', field('kind')], ['seconds', field('seconds')],
    ['started_at', field('startedAt')], ['ended_at', field('endedAt')], ['device_id', field('deviceId')],
    ['author_id', field('authorId')], ...stamps,
  ],
  templates: [
    ['id', field('id')], ['name', field('name')], ['payload_json', (r) => json(r.payload)], ['sort_order', field('sortOrder')],
    ['is_sample', (r) => flag(r.isSample)], ...stamps,
  ],
  smart_lists: [
    ['id', field('id')], ['name', field('name')], ['rules_json', (r) => json(r.rules)], ['sort_order', field('sortOrder')],
    ['is_sample', (r) => flag(r.isSample)], ...stamps,
  ],
  task_dependencies: [
    ['id', field('id')], ['predecessor_id', field('predecessorId')], ['successor_id', field('successorId')], ...stamps,
  ],
  task_lists: [['task_id', field('taskId')], ['list_id', field('listId')], ['order', field('order')]],
  task_tags: [['task_id', field('taskId')], ['tag_id', field('tagId')]],
  list_projects: [['list_id', field('listId')], ['project_id', field('projectId')]],
  events: [
    ['id', field('id')], ['at', field('at')], ['entity_type', field('entityType')], ['entity_id', field('entityId')],
    ['task_id', field('taskId')], ['kind', field('kind')], ['payload', (r) => json(r.payload ?? {})],
    ['actor_id', field('actorId')], ['actor_name', field('actorName')], ['actor_gender', field('actorGender')],
  ],
};

const SNAPSHOT_KEYS: [string, string][] = [
  ['title', 'title'], ['notes', 'description'], ['status', 'status'], ['dueDate', 'due_date'], ['dueTime', 'due_time'],
  ['reminderOffsetMin', 'reminder_offset_min'], ['startDate', 'start_date'], ['importance', 'importance'],
  ['urgency', 'urgency'], ['effort', 'weight'], ['recurrence', 'recurrence'], ['autoComplete', 'auto_complete'],
];

/** A version's snapshot in the form the version trigger stores. */
export function storedSnapshot(snapshot: Rec): Rec {
  const out: Rec = {};
  for (const [key, column] of SNAPSHOT_KEYS) {
    if (!(key in snapshot)) continue;
    const v = snapshot[key];
    if (key === 'status') out[column] = storedStatusOf(v);
    else if (key === 'autoComplete') out[column] = flag(v);
    else if (key === 'recurrence') out[column] = json(v);
    else out[column] = v ?? null;
  }
  return out;
}
