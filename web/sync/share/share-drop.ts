// The statements that take a share's rows off this device: tasks moved out of
// it stay (detached to personal), everything tagged with it goes, and so do
// its outbox rows, its cursor and its tags. The caller wraps them in the
// applying flag, so the capture triggers queue none of the deletions.
import type { Statement } from '../../store/executor';
import { detachStatements } from '../store/detach-shared-tasks';
import { entryOf } from '../store/registry-entry';
import { scopeKey } from '../store/sync-scope';
import { keyTextSql } from '../store/wire-row-sql';

const tagged = (entity: string) => `(SELECT id FROM row_shares WHERE entity = '${entity}' AND share_id = $1)`;

// Children before parents, so that no cascade runs ahead of its own delete.
const byId: ReadonlyArray<readonly [string, string]> = [
  ['event', 'events'], ['task_version', 'task_versions'], ['task_dependency', 'task_dependencies'], ['time_entry', 'time_entries'],
  ['attachment', 'attachments'], ['comment', 'comments'], ['task', 'tasks'], ['list', 'lists'], ['project', 'projects'],
];
const byKey = ['task_list', 'list_project'] as const;

// A task_tag's wire id is "task:tag"; ids never hold a colon.
const taskTagOutbox =
  "DELETE FROM sync_outbox WHERE entity = 'task_tag' AND substr(id, 1, instr(id, ':') - 1) IN " + tagged('task');

export function dropShareStatements(shareId: string): Statement[] {
  const params = [shareId];
  const sql = [
    taskTagOutbox,
    ...byId.map(([entity, table]) => `DELETE FROM ${table} WHERE id IN ${tagged(entity)}`),
    ...byKey.map((entity) => {
      const entry = entryOf(entity);
      return `DELETE FROM ${entry.table} WHERE ${keyTextSql(entry, entry.table)} IN ${tagged(entity)}`;
    }),
    'DELETE FROM sync_outbox WHERE share_id = $1',
    'DELETE FROM row_shares WHERE share_id = $1',
  ];
  return [
    ...detachStatements(shareId),
    ...sql.map((s) => ({ sql: s, params })),
    { sql: 'DELETE FROM sync_meta WHERE key = $1', params: [scopeKey('cursor', shareId)] },
  ];
}
