// The server's hard deletions, fetched when a cursor has expired: each one
// removes the row it names unless this device changed the row later, or (for
// lists and tasks) something newer still hangs under it.
import { z } from 'zod';
import { validateRows, offsetDateTimeSchema } from '../../store/rows/row-reader';
import type { SqlExecutor, Statement } from '../../store/executor';
import type { DeletionRecord } from '../wire-records';
import { instantSql, splitKey } from './change-statements';
import { entitySpec } from '../../core/records/entity-registry';
import type { InvalidRowReport } from '../../store/rows/row-reader';

export type DeletionTarget = { readonly entity: string; readonly table: string; readonly key: readonly string[]; readonly stamped: boolean };

const target = (entity: string, table: string, stamped: boolean, key = ['id']): DeletionTarget => Object.freeze({ entity, table, key: Object.freeze(key), stamped });

export const deletionTargets: readonly DeletionTarget[] = Object.freeze([
  target('list', 'lists', true),
  target('project', 'projects', true),
  target('tag', 'tags', true),
  target('task', 'tasks', true),
  target('comment', 'comments', true),
  target('task_list', 'task_lists', false, ['task_id', 'list_id']),
  target('task_tag', 'task_tags', false, ['task_id', 'tag_id']),
  target('list_project', 'list_projects', false, ['list_id', 'project_id']),
  target('event', 'events', false),
  target('attachment', 'attachments', true),
  target('time_entry', 'time_entries', true),
  target('template', 'templates', true),
  target('smart_list', 'smart_lists', true),
  target('task_dependency', 'task_dependencies', true),
]);

const targetOf = new Map(deletionTargets.map((t, i) => [t.entity, { t, i }]));

type ValidRecord = { readonly entity: string; readonly id: string; readonly deletedAt: string; readonly key: readonly string[] };

const recordSchema = z
  .object({ entity: z.string(), id: z.string().min(1), deletedAt: offsetDateTimeSchema })
  .superRefine((r, ctx) => {
    const found = targetOf.get(r.entity);
    if (!found) return ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['entity'], message: 'unknown entity' });
    const n = found.t.key.length;
    const entry = entitySpec(r.entity);
    if (!entry || !splitKey(entry, r.id)) ctx.addIssue({ code: z.ZodIssueCode.custom, path: ['id'], message: `id must have ${n} key part(s)` });
  })
  .transform((r): ValidRecord => ({
    entity: r.entity,
    id: r.id,
    deletedAt: new Date(Date.parse(r.deletedAt)).toISOString(),
    key: r.id.split(':'),
  }));

const quote = (name: string): string => `"${name}"`;
const notLater = (column: string) => `(${column} IS NULL OR ${instantSql(column)} <= $2)`;

// Newer work under a task: a descendant, or a comment, attachment or time entry of the subtree, or a dependency touching it.
const SUBTREE = 'WITH RECURSIVE sub(id) AS (SELECT $1 UNION SELECT t.id FROM tasks t JOIN sub ON t.parent_id = sub.id)';
const NEWER_UNDER_TASK =
  `EXISTS (SELECT 1 FROM tasks WHERE id IN (SELECT id FROM sub) AND id <> $1 AND ${instantSql('updated_at')} > $2)` +
  ` OR EXISTS (SELECT 1 FROM comments WHERE task_id IN (SELECT id FROM sub) AND ${instantSql('updated_at')} > $2)` +
  ` OR EXISTS (SELECT 1 FROM attachments WHERE task_id IN (SELECT id FROM sub) AND ${instantSql('updated_at')} > $2)` +
  ` OR EXISTS (SELECT 1 FROM time_entries WHERE task_id IN (SELECT id FROM sub) AND ${instantSql('updated_at')} > $2)` +
  ` OR EXISTS (SELECT 1 FROM task_dependencies WHERE (predecessor_id IN (SELECT id FROM sub) OR successor_id IN (SELECT id FROM sub))` +
  ` AND ${instantSql('updated_at')} > $2)`;

function stampedStatements(t: DeletionTarget, r: ValidRecord): Statement[] {
  const params = [r.id, r.deletedAt];
  const guard = notLater('updated_at');
  const table = quote(t.table);
  const tombstone = `UPDATE ${table} SET deleted_at = $2 WHERE id = $1 AND deleted_at IS NULL AND ${guard}`;
  const remove = `DELETE FROM ${table} WHERE id = $1 AND ${guard}`;
  if (t.entity === 'list') {
    const used = 'EXISTS (SELECT 1 FROM tasks WHERE list_id = $1)';
    return [
      { sql: `${tombstone} AND ${used}`, params },
      { sql: `${remove} AND NOT ${used}`, params },
    ];
  }
  if (t.entity === 'task') {
    return [
      { sql: `${SUBTREE} ${tombstone} AND (${NEWER_UNDER_TASK})`, params },
      { sql: `${SUBTREE} ${remove} AND NOT (${NEWER_UNDER_TASK})`, params },
    ];
  }
  return [{ sql: remove, params }];
}

function joinStatement(t: DeletionTarget, r: ValidRecord): Statement {
  const where = t.key.map((c, i) => `${quote(c)} = $${i + 1}`).join(' AND ');
  const n = t.key.length;
  const pendingPut = `EXISTS (SELECT 1 FROM sync_outbox WHERE entity = $${n + 1} AND id = $${n + 2} AND op = 'put')`;
  return { sql: `DELETE FROM ${quote(t.table)} WHERE ${where} AND NOT ${pendingPut}`, params: [...r.key, r.entity, r.id] };
}

export type DeletionResult = { readonly applied: number; readonly skipped: readonly InvalidRowReport[] };

const defaultLog = (line: string, ...details: unknown[]) => console.warn(line, ...details);

/** Applies deletion records in one atomic batch; invalid records are reported and skipped. */
export async function applyDeletionRecords(
  executor: SqlExecutor,
  records: readonly DeletionRecord[],
  log: (line: string, ...details: unknown[]) => void = defaultLog,
): Promise<DeletionResult> {
  const { valid, invalid } = validateRows('deletion_records', records as unknown as Record<string, unknown>[], recordSchema);
  for (const report of invalid) log('[data] invalid deletion record', report.id, report.issues);
  if (valid.length === 0) return { applied: 0, skipped: invalid };
  const rank = (r: ValidRecord) => targetOf.get(r.entity)?.i ?? 0;
  const ordered = valid.map((r, i) => ({ r, i })).sort((a, b) => rank(b.r) - rank(a.r) || a.i - b.i).map((x) => x.r);
  const statements: Statement[] = [{ sql: 'UPDATE sync_ctl SET applying = 1 WHERE id = 1' }];
  for (const r of ordered) {
    const t = (targetOf.get(r.entity) as { t: DeletionTarget }).t; // validated above
    statements.push(...(t.stamped ? stampedStatements(t, r) : [joinStatement(t, r)]));
  }
  statements.push({ sql: 'UPDATE sync_ctl SET applying = 0 WHERE id = 1' });
  const result = await executor.batch(statements, 'atomic');
  const applied = result.results.slice(1, -1).reduce((sum, s) => sum + s.rowsAffected, 0);
  return { applied, skipped: invalid };
}
