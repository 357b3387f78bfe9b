// The store's tables whose rows leave the device (sync, sharing, backups):
// how each is keyed, which columns travel and in which order entities are
// applied. Puts go in this order, deletions in the reverse one.

export type EntityClass = 'tombstone' | 'join' | 'append-only';

export type EntitySpec = {
  readonly entity: string;
  readonly table: string;
  readonly key: readonly string[];
  readonly columns: readonly string[];
  readonly hasUpdatedAt: boolean;
  readonly class: EntityClass;
};

const entry = (entity: string, table: string, cls: EntityClass, hasUpdatedAt: boolean, columns: string, key = ['id']): EntitySpec =>
  Object.freeze({ entity, table, key: Object.freeze(key), columns: Object.freeze(columns.split(', ')), hasUpdatedAt, class: cls });

export const entityRegistry: readonly EntitySpec[] = Object.freeze([
  entry('list', 'lists', 'tombstone', true, 'id, title, due_date, color, order, parent_id, created_at, updated_at, deleted_at, is_sample, is_default, extra_json'),
  entry('project', 'projects', 'tombstone', true, 'id, name, color, order, created_at, updated_at, deleted_at, is_sample, extra_json'),
  entry('tag', 'tags', 'tombstone', true, 'id, name, color, updated_at, deleted_at, is_sample, extra_json'),
  entry('task', 'tasks', 'tombstone', true,
    'id, list_id, title, description, status, importance, urgency, weight, start_date, due_date, due_time, reminder_offset_min, order, ' +
    'completed_at, parent_id, auto_complete, recurrence, time_estimate_seconds, created_at, updated_at, deleted_at, is_sample, extra_json'),
  entry('comment', 'comments', 'tombstone', true, 'id, task_id, body, author_id, author_name, edited_at, created_at, updated_at, deleted_at, extra_json'),
  entry('task_list', 'task_lists', 'join', false, 'task_id, list_id, order', ['task_id', 'list_id']),
  entry('task_tag', 'task_tags', 'join', false, 'task_id, tag_id', ['task_id', 'tag_id']),
  entry('list_project', 'list_projects', 'join', false, 'list_id, project_id', ['list_id', 'project_id']),
  entry('event', 'events', 'append-only', false, 'id, at, entity_type, entity_id, task_id, kind, payload, actor_id, actor_name, actor_gender'),
  entry('task_version', 'task_versions', 'append-only', true, 'id, task_id, snapshot, updated_at, captured_at'),
  entry('attachment', 'attachments', 'tombstone', true, 'id, task_id, name, size_bytes, mime, added_by, created_at, updated_at, deleted_at, extra_json'),
  entry('time_entry', 'time_entries', 'tombstone', true,
    'id, task_id, kind, seconds, started_at, ended_at, device_id, author_id, created_at, updated_at, deleted_at'),
  entry('template', 'templates', 'tombstone', true, 'id, name, payload_json, sort_order, is_sample, created_at, updated_at, deleted_at'),
  entry('smart_list', 'smart_lists', 'tombstone', true, 'id, name, rules_json, sort_order, is_sample, created_at, updated_at, deleted_at'),
  entry('task_dependency', 'task_dependencies', 'tombstone', true, 'id, predecessor_id, successor_id, created_at, updated_at, deleted_at'),
]);

const byEntity = new Map(entityRegistry.map((e) => [e.entity, e]));
const byTable = new Map(entityRegistry.map((e) => [e.table, e]));

/** The spec of a wire entity; absent for any name outside the registry. */
export const entitySpec = (entity: string): EntitySpec | undefined => byEntity.get(entity);

/** The wire entity of a store table ("task_lists" → "task_list"); absent for other tables. */
export const entityOfTable = (table: string): string | undefined => byTable.get(table)?.entity;

export const joinEntities: readonly string[] = Object.freeze(entityRegistry.filter((e) => e.class === 'join').map((e) => e.entity));

/** A join row's id on the wire: its key values joined in key order. */
export const compositeKeySeparator = ':';

/** Columns of this device that never leave it. */
export const deviceOnlyColumns: Readonly<Record<string, readonly string[]>> = Object.freeze({
  list: ['locked'], project: ['locked'], task: ['time_spent_seconds', 'timer_started_at'],
});

/** Columns never sent, received or restored. */
export const wireExcludedColumns: Readonly<Record<string, readonly string[]>> = Object.freeze({
  ...Object.fromEntries(
    ['list', 'project', 'tag', 'task', 'comment', 'attachment', 'time_entry', 'template', 'smart_list', 'task_dependency'].map((e) => [e, ['row_origin']]),
  ),
  attachment: ['row_origin', 'path', 'size'],
  task_version: ['seq'],
});

/** Tables that are never synced, shared or backed up. */
export const deviceLocalTables: readonly string[] = Object.freeze([
  'local_locks', 'timer_state', 'attachment_files', 'reminder_ledger', 'device_meta', 'pending_commits', 'sync_outbox', 'sync_meta',
  'sync_ctl', 'row_shares', 'shares', 'schema_meta',
]);
