// Whole-store task reads in pages. One query orders the rows' keys; each page
// of rows is then read, turned into records and dropped before the next is
// asked, so a load holds the records and one page, never the whole reply, its
// parsed rows and the records at once.
import type { Task, TaskTagBrief } from '../../core/records/records';
import type { Row } from '../executor';
import { readTask } from '../rows/readers';
import type { ReadOutcome } from '../rows/row-reader';
import type { RepoContext } from './context';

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

function placedRow(row: Row, tags: ReadonlyMap<string, TaskTagBrief[]>): PagedTaskRow {
  return {
    id: row.id, parent_id: row.parent_id, order: row.order, created_at: row.created_at, deleted_at: row.deleted_at,
    outcome: readTask(row, tags.get(String(row.id)) ?? []),
  };
}

/** The row ids of every task (live ones only unless `includeDeleted`) in `order` (SQL text). */
export async function taskKeys(ctx: RepoContext, order: string, includeDeleted: boolean): Promise<unknown[]> {
  const rows = await ctx.select(`SELECT rowid AS k FROM tasks WHERE 1${liveOnly(includeDeleted)} ORDER BY ${order}`);
  return rows.map((r) => r.k);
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
    const page = await ctx.select(
      `SELECT * FROM tasks WHERE rowid IN (${ctx.dialect.jsonTextValues('$1')})${liveOnly(includeDeleted)} ORDER BY ${order}`,
      [JSON.stringify(keys.slice(from, from + pageRows))],
    );
    for (const row of page) out.push(placedRow(row, tags));
  }
  return out;
}
