// Which lists hold which tasks: a root's lists, and the membership rows in list order.
import type { Membership } from '../../core/records/records';
import type { ColumnRows } from '../executor';
import { columnAt, type RepoContext } from './context';
import { MAX_DEPTH } from './task-outline';

const MEMBERSHIPS = 'SELECT m.task_id, m.list_id, m."order" FROM task_lists m JOIN tasks t ON t.id = m.task_id ' +
  'JOIN lists l ON l.id = m.list_id WHERE t.deleted_at IS NULL AND l.deleted_at IS NULL';
const MEMBERSHIP_ORDER = 'm.list_id, m."order", m.rowid';

function toMemberships(table: ColumnRows): Membership[] {
  const [taskId, listId, order] = ['task_id', 'list_id', 'order'].map((c) => columnAt(table, c)) as number[];
  return table.rows.map((r) => ({ taskId: String(r[taskId]), listId: String(r[listId]), order: Number(r[order]) }));
}

/** The lists of the task's root, in list order. */
export async function listsOf(ctx: RepoContext, taskId: string): Promise<string[]> {
  let id = taskId;
  for (let step = 0; step < MAX_DEPTH; step += 1) {
    const rows = await ctx.select('SELECT parent_id FROM tasks WHERE id = $1', [id]);
    const parent = rows[0]?.parent_id;
    if (typeof parent !== 'string') break;
    id = parent;
  }
  const rows = await ctx.select(
    'SELECT l.id FROM task_lists m JOIN lists l ON l.id = m.list_id WHERE m.task_id = $1 AND l.deleted_at IS NULL ' +
      'ORDER BY l."order", l.created_at, l.id',
    [id],
  );
  return rows.map((r) => String(r.id));
}

export async function allMemberships(ctx: RepoContext): Promise<Membership[]> {
  return toMemberships(await ctx.selectColumns(`${MEMBERSHIPS} ORDER BY ${MEMBERSHIP_ORDER}`));
}

/** The memberships `allMemberships` holds of these tasks and of these lists, in one query. */
export async function membershipsOf(ctx: RepoContext, taskIds: readonly string[], listIds: readonly string[]): Promise<Membership[]> {
  // The rows are picked by key first: with the two sets OR-ed in the WHERE, SQLite walks every live list's rows.
  const table = await ctx.selectColumns(
    `${MEMBERSHIPS} AND m.rowid IN (SELECT rowid FROM task_lists WHERE task_id IN (${ctx.dialect.jsonTextValues('$1')}) ` +
      `UNION SELECT rowid FROM task_lists WHERE list_id IN (${ctx.dialect.jsonTextValues('$2')})) ORDER BY ${MEMBERSHIP_ORDER}`,
    [JSON.stringify([...new Set(taskIds)]), JSON.stringify([...new Set(listIds)])],
  );
  return toMemberships(table);
}
