// Tasks moved out of a shared list leave the share: they, and the rows that
// hang on them, are queued again for the personal channel and lose their
// share entries, and their share-scoped outbox rows go back to personal.
import type { Statement } from '../../store/executor';
import { entryOf } from './registry-entry';
import { queuePutsSql } from './wire-row-sql';

// The share a detach works on: every share (null), or the one bound to $1.
function shareTest(column: string, onlyShare: string | null): string {
  return onlyShare === null ? '' : ` AND ${column} = $1`;
}

/** Tasks in a share whose list is not in that same share. */
function detachedTasksSql(onlyShare: string | null): string {
  return (
    "SELECT rs.id FROM row_shares rs JOIN tasks t ON t.id = rs.id WHERE rs.entity = 'task'" +
    `${shareTest('rs.share_id', onlyShare)} AND NOT EXISTS (SELECT 1 FROM row_shares l ` +
    "WHERE l.entity = 'list' AND l.id = t.list_id AND l.share_id = rs.share_id)"
  );
}

const taskChildren = ['comment', 'attachment', 'time_entry', 'event', 'task_version'] as const;
const versionHasId = (entity: string) => (entity === 'task_version' ? ' AND r.id IS NOT NULL' : '');

function queueStatements(onlyShare: string | null, detached: string): string[] {
  const listOutside =
    onlyShare === null
      ? "NOT EXISTS (SELECT 1 FROM row_shares l WHERE l.entity = 'list' AND l.id = r.list_id)"
      : "NOT EXISTS (SELECT 1 FROM row_shares l WHERE l.entity = 'list' AND l.id = r.list_id AND l.share_id = $1)";
  return [
    queuePutsSql(entryOf('task'), `r.id IN (${detached})`),
    ...taskChildren.map((e) => queuePutsSql(entryOf(e), `r.task_id IN (${detached})${versionHasId(e)}`)),
    queuePutsSql(entryOf('task_dependency'), `(r.predecessor_id IN (${detached}) OR r.successor_id IN (${detached}))`),
    queuePutsSql(entryOf('task_list'), `r.task_id IN (${detached}) AND ${listOutside}`),
    queuePutsSql(entryOf('task_tag'), `r.task_id IN (${detached})`),
  ];
}

function unshareStatements(onlyShare: string | null, detached: string): string[] {
  const only = shareTest('share_id', onlyShare);
  const children = taskChildren.map((e) => {
    const table = entryOf(e).table;
    return `DELETE FROM row_shares WHERE entity = '${e}'${only} AND id IN (SELECT id FROM ${table} WHERE task_id IN (${detached}))`;
  });
  const dependencies =
    `DELETE FROM row_shares WHERE entity = 'task_dependency'${only} AND id IN ` +
    `(SELECT id FROM task_dependencies WHERE predecessor_id IN (${detached}) OR successor_id IN (${detached}))`;
  // The tasks go last: the statements before find the detached set through them.
  const tasks = `DELETE FROM row_shares WHERE entity = 'task'${only} AND id IN (${detached})`;
  return [...children, dependencies, tasks];
}

const taskBound = ['task', 'comment', 'attachment', 'time_entry', 'event', 'task_version', 'task_dependency'];

function backToPersonal(onlyShare: string | null): string {
  return (
    `UPDATE sync_outbox SET share_id = NULL WHERE share_id IS NOT NULL${shareTest('share_id', onlyShare)} ` +
    `AND entity IN (${taskBound.map((e) => `'${e}'`).join(', ')}) AND NOT EXISTS (SELECT 1 FROM row_shares rs ` +
    'WHERE rs.entity = sync_outbox.entity AND rs.id = sync_outbox.id AND rs.share_id = sync_outbox.share_id)'
  );
}

/** The detach of every share (null) or of one share, as statements of the caller's batch. */
export function detachStatements(onlyShare: string | null): Statement[] {
  const detached = detachedTasksSql(onlyShare);
  const params = onlyShare === null ? [] : [onlyShare];
  return [...queueStatements(onlyShare, detached), ...unshareStatements(onlyShare, detached), backToPersonal(onlyShare)].map((sql) => ({ sql, params }));
}
