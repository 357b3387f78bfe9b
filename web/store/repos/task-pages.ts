// Whole-store task reads in pages of the table's rows, put in sibling order by
// one query of the rows' keys, so a load holds the records and at most two
// pages, never the whole reply, its parsed rows and the records at once.
import type { Task, TaskTagBrief } from '../../core/records/records';
import type { ReadOutcome } from '../rows/row-reader';
import { readTaskValues, taskColumns, type TaskColumns } from '../rows/task-values';
import type { ColumnRows } from '../executor';
import { columnAt, columnValues, type RepoContext } from './context';

/** Rows a page asks for: what a load holds beside the records is two pages at most, whatever the store's size. */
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
  return columnValues(await ctx.selectColumns(`SELECT rowid AS ${KEY} FROM tasks WHERE 1${liveOnly(includeDeleted)} ORDER BY ${order}`), KEY);
}

const liveOnly = (includeDeleted: boolean) => (includeDeleted ? '' : ' AND deleted_at IS NULL');
const KEY = 'page_key';

/**
 * Every task row (live ones only unless `includeDeleted`) read as a record, in
 * `order` (SQL text): the order one query over the whole table would give.
 * Pages follow the table's own row order, so the first is asked at once,
 * beside the query that orders the keys; each next page is asked before this
 * one turns into records (`tags` are awaited first), so the plugin reads it
 * meanwhile, and a load holds at most two pages beside the records. The rows
 * are put in order once every page is read.
 */
export async function readTaskRows(
  ctx: RepoContext,
  order: string,
  tags: Promise<ReadonlyMap<string, TaskTagBrief[]>>,
  includeDeleted: boolean,
  pageRows = TASK_PAGE_ROWS,
): Promise<PagedTaskRow[]> {
  if (!Number.isInteger(pageRows) || pageRows < 1) throw new RangeError(`a page holds at least one row, not ${pageRows}`);
  const ordered = taskKeys(ctx, order, includeDeleted);
  // Met below, after the pages.
  ordered.catch(() => undefined);
  const read = await readPages(ctx, tags, includeDeleted, pageRows);
  return inKeyOrder(read, await ordered);
}

type PagesRead = { rows: PagedTaskRow[]; keys: unknown[] };

async function readPages(
  ctx: RepoContext,
  tags: Promise<ReadonlyMap<string, TaskTagBrief[]>>,
  includeDeleted: boolean,
  pageRows: number,
): Promise<PagesRead> {
  const read: PagesRead = { rows: [], keys: [] };
  const ask = (after: unknown) =>
    ctx.selectColumns(
      `SELECT rowid AS ${KEY}, * FROM tasks WHERE ${after === undefined ? '1' : 'rowid > $2'}${liveOnly(includeDeleted)} ` +
        'ORDER BY rowid LIMIT $1',
      after === undefined ? [pageRows] : [pageRows, after as number],
    );
  let next: Promise<ColumnRows> | null = ask(undefined);
  while (next !== null) {
    const page: ColumnRows = await next;
    const keyAt = columnAt(page, KEY);
    const last = page.rows[page.rows.length - 1];
    next = page.rows.length === pageRows && last !== undefined ? ask(last[keyAt]) : null;
    // A failure of the next page is met when it is awaited.
    next?.catch(() => undefined);
    const columns = taskColumns(page.columns);
    const briefs = await tags;
    for (const values of page.rows) {
      read.keys.push(values[keyAt]);
      read.rows.push(placedRow(values, columns, briefs));
    }
  }
  return read;
}

// The rows placed as `keys` order them; a row the keys do not name (written between the two reads) is left out.
function inKeyOrder(read: PagesRead, keys: readonly unknown[]): PagedTaskRow[] {
  const slotOf = new Map<unknown, number>();
  keys.forEach((key, slot) => slotOf.set(key, slot));
  const slots = new Array<PagedTaskRow | undefined>(keys.length);
  read.keys.forEach((key, k) => {
    const slot = slotOf.get(key);
    if (slot !== undefined) slots[slot] = read.rows[k];
  });
  return slots.filter((row): row is PagedTaskRow => row !== undefined);
}
