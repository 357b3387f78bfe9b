// Whole-store task reads in pages. One query orders the rows' keys; each page
// of rows is then read, turned into records and dropped before the next is
// asked, so a load holds the records and one page, never the whole reply, its
// parsed rows and the records at once.
import type { Task, TaskTagBrief } from '../../core/records/records';
import type { ReadOutcome } from '../rows/row-reader';
import { readTaskValues, taskColumns, type TaskColumns } from '../rows/task-values';
import { columnValues, type RepoContext } from './context';

/** Rows a page asks for: what a load holds beside the records is one page, whatever the store's size. */
export const TASK_PAGE_ROWS = 1000;

/** What the outline needs of a row, beside its read record (or the reason it is unreadable). */
export type PagedTaskRow = {
  id: unknown;
  parent_id: unknown;
  order: unknown;
  created_at: unknown;
  deleted_at: unknown;
  outcome: ReadOutcome<Task>;
};

function placedRow(values: readonly unknown[], columns: TaskColumns, tags: ReadonlyMap<string, TaskTagBrief[]>): PagedTaskRow {
  const { at } = columns;
  const id = values[at.id];
  return {
    id, parent_id: values[at.parent_id], order: values[at.order], created_at: values[at.created_at], deleted_at: values[at.deleted_at],
    outcome: readTaskValues(values, columns, tags.get(String(id)) ?? []),
  };
}

/** The row ids of every task (live ones only unless `includeDeleted`) in `order` (SQL text). */
export async function taskKeys(ctx: RepoContext, order: string, includeDeleted: boolean): Promise<unknown[]> {
  return columnValues(await ctx.selectColumns(`SELECT rowid AS k FROM tasks WHERE 1${liveOnly(includeDeleted)} ORDER BY ${order}`), 'k');
}

const liveOnly = (includeDeleted: boolean) => (includeDeleted ? '' : ' AND deleted_at IS NULL');

/**
 * The rows of `keys` (from `taskKeys` with the same `order`), read as records
 * page by page. Each page is sorted as the keys are, so the rows come in the
 * order one query over the whole table would give them.
 */
export async function readTaskPages(
  ctx: RepoContext,
  keys: readonly unknown[],
  order: string,
  tags: ReadonlyMap<string, TaskTagBrief[]>,
  includeDeleted: boolean,
  pageRows = TASK_PAGE_ROWS,
): Promise<PagedTaskRow[]> {
  const out: PagedTaskRow[] = [];
  for (let from = 0; from < keys.length; from += pageRows) {
    const page = await ctx.selectColumns(
      `SELECT * FROM tasks WHERE rowid IN (${ctx.dialect.jsonTextValues('$1')})${liveOnly(includeDeleted)} ORDER BY ${order}`,
      [JSON.stringify(keys.slice(from, from + pageRows))],
    );
    const columns = taskColumns(page.columns);
    for (const values of page.rows) out.push(placedRow(values, columns, tags));
  }
  return out;
}
