// Routing rows to shares: rows that hang on a shared list or project join its
// share, moved-out tasks leave it, and personal outbox rows of shared rows go
// to their share. Joins never move a row from one share to another.
import type { SqlExecutor, Statement } from '../../store/executor';
import { detachStatements } from './detach-shared-tasks';
import { entryOf } from './registry-entry';
import { keyTextSql } from './wire-row-sql';

const join = (select: string) => `INSERT OR IGNORE INTO row_shares (entity, id, share_id) ${select}`;
// entitySql is SQL: a quoted entity name, or a column naming one.
const joinShares = (entitySql: string, idSql: string, alias = 'rs') =>
  `JOIN row_shares ${alias} ON ${alias}.entity = ${entitySql} AND ${alias}.id = ${idSql}`;
const inShare = (entity: string, idSql: string, alias = 'rs') => joinShares(`'${entity}'`, idSql, alias);
// A viewer's own activity in a share stays personal: the share would refuse it.
const notViewer = "NOT EXISTS (SELECT 1 FROM shares s WHERE s.id = rs.share_id AND s.role = 'viewer')";

const projectJoins = [
  join(`SELECT 'list', lp.list_id, rs.share_id FROM list_projects lp ${inShare('project', 'lp.project_id')}`),
  join(`SELECT 'list_project', ${keyTextSql(entryOf('list_project'), 'lp')}, rs.share_id FROM list_projects lp ${inShare('project', 'lp.project_id')}`),
];

const taskChildJoins = [
  ['comment', 'comments'],
  ['attachment', 'attachments'],
  ['time_entry', 'time_entries'],
].map(([entity, table]) => join(`SELECT '${entity}', c.id, rs.share_id FROM ${table} c ${inShare('task', 'c.task_id')}`));

const listJoins = [
  join(`SELECT 'task', t.id, rs.share_id FROM tasks t ${inShare('list', 't.list_id')}`),
  join(`SELECT 'task_list', ${keyTextSql(entryOf('task_list'), 'tl')}, rs.share_id FROM task_lists tl ${inShare('list', 'tl.list_id')}`),
  ...taskChildJoins,
  // CROSS JOIN keeps the dependencies as the outer loop: left to itself the
  // planner may pair every shared task with every other one first.
  join(
    "SELECT 'task_dependency', d.id, rs.share_id FROM task_dependencies d " +
      "CROSS JOIN row_shares rs ON rs.entity = 'task' AND rs.id = d.predecessor_id " +
      "CROSS JOIN row_shares rt ON rt.entity = 'task' AND rt.id = d.successor_id AND rt.share_id = rs.share_id",
  ),
  join(`SELECT 'event', e.id, rs.share_id FROM events e ${inShare('task', 'e.task_id')} WHERE ${notViewer}`),
  join(
    `SELECT 'event', e.id, rs.share_id FROM events e ${joinShares('e.entity_type', 'e.entity_id')} ` +
      `WHERE e.task_id IS NULL AND e.entity_type IN ('list', 'project') AND ${notViewer}`,
  ),
  join(`SELECT 'task_version', v.id, rs.share_id FROM task_versions v ${inShare('task', 'v.task_id')} WHERE v.id IS NOT NULL`),
];

const routeOutbox =
  'UPDATE sync_outbox SET share_id = (SELECT rs.share_id FROM row_shares rs WHERE rs.entity = sync_outbox.entity AND rs.id = sync_outbox.id) ' +
  'WHERE share_id IS NULL AND EXISTS (SELECT 1 FROM row_shares rs WHERE rs.entity = sync_outbox.entity AND rs.id = sync_outbox.id)';

export function reconcileStatements(): Statement[] {
  return [...projectJoins.map((sql) => ({ sql })), ...detachStatements(null), ...[...listJoins, routeOutbox].map((sql) => ({ sql }))];
}

/** Routes rows and outbox rows to their shares, in one atomic batch. */
export async function reconcileScopes(executor: SqlExecutor): Promise<void> {
  await executor.batch(reconcileStatements(), 'atomic');
}
