// "restore.upsert": a whole record written back as it was (undo of a purge, backups).
import { assertId } from '../../core/ids';
import type { BindValue } from '../executor';
import { rowWriters, storedSnapshot } from '../rows/writers';
import { ORIGIN_SELECT, params, type WriteComposer } from './composer';
import { noteLinkOrder } from './link-orders';
import type { OpOf } from './ops';

const STAMPED = new Set([
  'lists', 'projects', 'tags', 'tasks', 'comments', 'attachments', 'time_entries', 'templates', 'smart_lists', 'task_dependencies',
]);
const KEYS: Record<string, string[]> = { task_lists: ['task_id', 'list_id'], task_tags: ['task_id', 'tag_id'], list_projects: ['list_id', 'project_id'] };

function restoreVersion(c: WriteComposer, row: Record<string, unknown>): void {
  const id = String(row.id ?? '');
  if (id === '') throw new RangeError('a task version needs an id');
  const snapshot = storedSnapshot((row.snapshot ?? {}) as Record<string, unknown>);
  const p = params();
  const v = [p(id), p(row.taskId as BindValue), p(JSON.stringify(snapshot)), p(row.updatedAt as BindValue), p(row.capturedAt as BindValue)];
  c.add(
    `INSERT INTO task_versions (id, task_id, snapshot, updated_at, captured_at) SELECT ${v.join(', ')} ` +
      `WHERE NOT EXISTS (SELECT 1 FROM task_versions WHERE id = ${v[0]})`,
    p,
  );
  c.scope.taskIds.add(String(row.taskId));
}

export function restoreUpsert(c: WriteComposer, op: OpOf<'restore.upsert'>): void {
  if (op.entity === 'task_versions') return restoreVersion(c, op.row);
  const writers = Object.prototype.hasOwnProperty.call(rowWriters, op.entity) ? rowWriters[op.entity] : undefined;
  if (!writers) throw new RangeError(`restore.upsert: unknown entity ${String(op.entity)}`);
  const keys = KEYS[op.entity] ?? ['id'];
  if (keys[0] === 'id') assertId(op.row.id);
  const stamped = STAMPED.has(op.entity);
  const p = params();
  const columns: string[] = [];
  const values: string[] = [];
  for (const [column, write] of writers) {
    columns.push(column);
    values.push(stamped && column === 'updated_at' && op.stamp !== null ? p(op.stamp) : p(write(op.row)));
  }
  if (stamped) {
    columns.push('row_origin');
    values.push(ORIGIN_SELECT);
  }
  const quoted = columns.map((col) => `"${col}"`);
  const rest = quoted.filter((_, i) => !keys.includes(columns[i] as string));
  const conflict = `ON CONFLICT(${keys.map((k) => `"${k}"`).join(', ')})`;
  const suffix =
    op.entity === 'events' || rest.length === 0
      ? `${conflict} DO NOTHING`
      : `${conflict} DO UPDATE SET ${rest.map((col) => `${col} = excluded.${col}`).join(', ')}`;
  c.add(`INSERT INTO ${op.entity} (${quoted.join(', ')}) VALUES (${values.join(', ')}) ${suffix}`, p);
  if (op.entity === 'task_lists') noteLinkOrder(c, String(op.row.taskId), String(op.row.listId), null);
  const id = String(op.row.id ?? '');
  if (op.entity === 'tasks') c.scope.taskIds.add(id);
  if (op.entity === 'lists') c.scope.listIds.add(id);
  if (op.entity === 'projects') c.scope.projectIds.add(id);
  if (typeof op.row.taskId === 'string') c.scope.taskIds.add(op.row.taskId);
}
