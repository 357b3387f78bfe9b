// Write ops of comments, attachments, time entries, templates, smart lists,
// activity, versions and dependencies.
import { ConflictError, DuplicateError, NotFoundError } from '../../core/errors';
import { assertId } from '../../core/ids';
import type { BindValue } from '../executor';
import { ORIGIN_SELECT, params, type WriteComposer } from './composer';
import type { OpOf } from './ops';
import { addReorder, addTombstone, addUntombstone, addUpdate, flagValue, jsonValue, liveCount, patchColumns } from './shared';

/** "INSERT INTO t (cols) VALUES (…)" with row_origin from the store; `raw` values go in as SQL. */
function insert(c: WriteComposer, table: string, values: [string, BindValue | { raw: string }][], suffix = ''): void {
  const p = params();
  const placeholders = values.map(([, v]) => (v !== null && typeof v === 'object' && 'raw' in v ? v.raw : p(v as BindValue)));
  c.add(`INSERT INTO ${table} (${values.map(([col]) => col).join(', ')}) VALUES (${placeholders.join(', ')})${suffix}`, p);
}

const origin = { raw: ORIGIN_SELECT };

async function ensureNew(c: WriteComposer, table: string, entity: string, id: string): Promise<void> {
  assertId(id);
  if (await c.exists(table, id)) throw new ConflictError(entity, id);
}

export async function commentInsert(c: WriteComposer, op: OpOf<'comment.insert'>): Promise<void> {
  const r = op.row;
  await ensureNew(c, 'comments', 'comment', r.id);
  const createdAt = r.createdAt ?? c.now;
  insert(c, 'comments', [
    ['id', r.id], ['task_id', r.taskId], ['body', r.body], ['created_at', createdAt], ['updated_at', r.updatedAt ?? createdAt],
    ['deleted_at', null], ['row_origin', origin], ['extra_json', null], ['author_id', r.authorId ?? null],
    ['author_name', r.authorName ?? null], ['edited_at', null],
  ]);
  c.note('comments', r.id, { exists: true, live: true });
  c.scope.taskIds.add(r.taskId);
}

export function commentUpdate(c: WriteComposer, op: OpOf<'comment.update'>): void {
  addUpdate(c, { table: 'comments', entity: 'comment', id: op.id, columns: [['body', op.body], ['edited_at', c.now]], guard: op.guard ?? null });
}

export async function attachmentInsert(c: WriteComposer, op: OpOf<'attachment.insert'>): Promise<void> {
  const r = op.row;
  await ensureNew(c, 'attachments', 'attachment', r.id);
  const createdAt = r.createdAt ?? c.now;
  insert(c, 'attachments', [
    ['id', r.id], ['task_id', r.taskId], ['name', r.name], ['path', ''], ['size', null], ['created_at', createdAt],
    ['extra_json', null], ['added_by', r.addedBy ?? null], ['mime', r.mime ?? null], ['size_bytes', r.sizeBytes ?? null],
    ['updated_at', createdAt], ['deleted_at', null], ['row_origin', origin],
  ]);
  if (r.localPath) insert(c, 'attachment_files', [['attachment_id', r.id], ['local_path', r.localPath]]);
  c.note('attachments', r.id, { exists: true, live: true });
  c.scope.taskIds.add(r.taskId);
}

export function attachmentFileSet(c: WriteComposer, op: OpOf<'attachmentFile.set'>): void {
  insert(c, 'attachment_files', [['attachment_id', op.attachmentId], ['local_path', op.localPath]],
    ' ON CONFLICT(attachment_id) DO UPDATE SET local_path = excluded.local_path');
}

export function attachmentFileRemove(c: WriteComposer, op: OpOf<'attachmentFile.remove'>): void {
  const p = params();
  c.add(`DELETE FROM attachment_files WHERE attachment_id = ${p(op.attachmentId)}`, p);
}

export function timeEntryInsert(c: WriteComposer, op: OpOf<'timeEntry.insert'>): void {
  const r = op.row;
  assertId(r.id);
  const at = r.createdAt ?? c.now;
  insert(c, 'time_entries', [
    ['id', r.id], ['task_id', r.taskId], ['kind', r.kind], ['seconds', r.seconds], ['started_at', r.startedAt],
    ['ended_at', r.endedAt ?? null], ['device_id', r.deviceId], ['author_id', r.authorId ?? null], ['created_at', at],
    ['updated_at', at], ['deleted_at', null], ['row_origin', origin],
  ], ' ON CONFLICT(id) DO NOTHING');
  c.scope.taskIds.add(r.taskId);
}

type NamedTable = { table: 'templates' | 'smart_lists'; entity: string; json: 'payload_json' | 'rules_json'; field: 'payload' | 'rules' };
export const templateTable: NamedTable = { table: 'templates', entity: 'template', json: 'payload_json', field: 'payload' };
export const smartListTable: NamedTable = { table: 'smart_lists', entity: 'smartList', json: 'rules_json', field: 'rules' };

export async function namedInsert(
  c: WriteComposer,
  t: NamedTable,
  r: { id: string; name: string; sortOrder?: number; isSample?: boolean } & Record<string, unknown>,
): Promise<void> {
  await ensureNew(c, t.table, t.entity, r.id);
  const order = r.sortOrder ?? (await c.nextOrder(t.table, liveCount(c, t.table)));
  insert(c, t.table, [
    ['id', r.id], ['name', r.name], [t.json, jsonValue(r[t.field])], ['sort_order', order],
    ['is_sample', flagValue(r.isSample ?? false)], ['created_at', c.now], ['updated_at', c.now], ['deleted_at', null],
    ['row_origin', origin],
  ]);
  c.note(t.table, r.id, { exists: true, live: true });
}

export function namedUpdate(c: WriteComposer, t: NamedTable, id: string, patch: Record<string, unknown>): void {
  const map = { name: { column: 'name' }, [t.field]: { column: t.json, write: jsonValue } };
  addUpdate(c, { table: t.table, entity: t.entity, id, columns: patchColumns(map, patch) });
}

export const namedTombstone = (c: WriteComposer, t: NamedTable, id: string): void => addTombstone(c, t.table, id);
export const namedUntombstone = (c: WriteComposer, t: NamedTable, id: string, stamp: string | null): void =>
  addUntombstone(c, t.table, id, stamp);
export const namedReorder = (c: WriteComposer, t: NamedTable, ids: readonly string[]) => addReorder(c, t.table, 'sort_order', ids);

export function eventAppend(c: WriteComposer, op: OpOf<'event.append'>): void {
  const r = op.row;
  assertId(r.id);
  insert(c, 'events', [
    ['id', r.id], ['at', r.at], ['entity_type', r.entityType], ['entity_id', r.entityId], ['task_id', r.taskId ?? null],
    ['kind', r.kind], ['payload', jsonValue(r.payload ?? {})], ['actor_id', r.actorId ?? null],
    ['actor_name', r.actorName ?? null], ['actor_gender', r.actorGender ?? null],
  ], ' ON CONFLICT(id) DO NOTHING');
  if (r.taskId) c.scope.taskIds.add(r.taskId);
}

export function eventCoalesce(c: WriteComposer, op: OpOf<'event.coalesce'>): void {
  const p = params();
  c.add(`UPDATE events SET payload = ${p(jsonValue(op.payload ?? {}))}, at = ${p(op.at)} WHERE id = ${p(op.id)}`, p, {
    expect: { rowsAffected: 1 },
    onMiss: new NotFoundError('event', op.id),
  });
}

export function eventRetract(c: WriteComposer, op: OpOf<'event.retract'>): void {
  if (op.ids.length === 0) return;
  const p = params();
  c.add(`DELETE FROM events WHERE id IN (${op.ids.map((id) => p(id)).join(', ')})`, p);
}

// Snapshot keys a restore writes back; anything else in a snapshot is ignored.
const RESTORABLE = [
  'title', 'description', 'status', 'due_date', 'due_time', 'reminder_offset_min', 'start_date', 'importance', 'urgency',
  'weight', 'recurrence', 'auto_complete',
];

const KEEP_LEGACY_STATUS =
  "extra_json = CASE WHEN status IN ('open', 'wip', 'done') THEN extra_json " +
  "ELSE json_set(COALESCE(extra_json, '{}'), '$.v19Status', status) END";

export async function versionRestore(c: WriteComposer, op: OpOf<'version.restore'>): Promise<void> {
  const rows = await c.executor.select('SELECT snapshot FROM task_versions WHERE seq = $1 AND task_id = $2', [op.seq, op.taskId]);
  if (!rows[0]) throw new NotFoundError('version', String(op.seq));
  let snapshot: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(String(rows[0].snapshot));
    if (parsed && typeof parsed === 'object' && !Array.isArray(parsed)) snapshot = parsed as Record<string, unknown>;
  } catch {
    // A damaged snapshot restores nothing but still stamps the task.
  }
  const p = params();
  const sets = RESTORABLE.filter((k) => k in snapshot).map((k) => `"${k}" = ${p(snapshot[k] as BindValue)}`);
  sets.push(KEEP_LEGACY_STATUS, c.stampClause(p));
  c.add(`UPDATE tasks SET ${sets.join(', ')} WHERE id = ${p(op.taskId)} AND deleted_at IS NULL`, p, {
    expect: { rowsAffected: 1 },
    onMiss: new NotFoundError('task', op.taskId),
  });
  c.scope.taskIds.add(op.taskId);
}

async function dependencyTasks(c: WriteComposer, id: string): Promise<void> {
  const rows = await c.executor.select('SELECT predecessor_id, successor_id FROM task_dependencies WHERE id = $1', [id]);
  for (const r of rows) {
    c.scope.taskIds.add(String(r.predecessor_id));
    c.scope.taskIds.add(String(r.successor_id));
  }
}

export async function dependencyLink(c: WriteComposer, op: OpOf<'dependency.link'>): Promise<void> {
  const r = op.row;
  assertId(r.id);
  const cols = 'id, deleted_at FROM task_dependencies';
  let rows = await c.executor.select(`SELECT ${cols} WHERE id = $1`, [r.id]);
  if (rows.length === 0) {
    rows = await c.executor.select(`SELECT ${cols} WHERE predecessor_id = $1 AND successor_id = $2`, [r.predecessorId, r.successorId]);
  }
  const existing = rows[0];
  if (!existing) {
    insert(c, 'task_dependencies', [
      ['id', r.id], ['predecessor_id', r.predecessorId], ['successor_id', r.successorId], ['created_at', c.now],
      ['updated_at', c.now], ['deleted_at', null], ['row_origin', origin],
    ]);
  } else if (existing.deleted_at === null) {
    throw new DuplicateError();
  } else {
    addUntombstone(c, 'task_dependencies', String(existing.id), null);
  }
  c.scope.taskIds.add(r.predecessorId);
  c.scope.taskIds.add(r.successorId);
}

export async function dependencyTombstone(c: WriteComposer, op: OpOf<'dependency.tombstone'>): Promise<void> {
  await dependencyTasks(c, op.id);
  addTombstone(c, 'task_dependencies', op.id);
}

export async function dependencyUntombstone(c: WriteComposer, op: OpOf<'dependency.untombstone'>): Promise<void> {
  await dependencyTasks(c, op.id);
  addUntombstone(c, 'task_dependencies', op.id, op.stamp);
}
