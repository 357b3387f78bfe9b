// Reading tasks with their tags: by id, one list's trees, or the whole store in outline order.
import type { Task, TaskTagBrief } from '../../core/records/records';
import type { Row } from '../executor';
import { readTask } from '../rows/readers';
import { inChunks, placeholders, TASK_SLICE, type RepoContext } from './context';
import { readTaskRows, type PagedTaskRow } from './task-pages';
import { childrenOf, indexById, MAX_DEPTH, outline, rootsByList, SIBLING_ORDER } from './task-outline';
import { allTags, tagsFor } from './task-tags';

export type Include = { includeDeleted?: boolean };

async function toTasks(ctx: RepoContext, rows: readonly Row[], tags?: Map<string, TaskTagBrief[]>): Promise<Task[]> {
  const briefs = tags ?? (await tagsFor(ctx, rows.map((r) => String(r.id))));
  return ctx.readAll(rows.map((r) => readTask(r, briefs.get(String(r.id)) ?? [])));
}

export async function getMany(ctx: RepoContext, ids: readonly string[], opts: Include = {}): Promise<Task[]> {
  const live = opts.includeDeleted ? '' : ' AND deleted_at IS NULL';
  const rows = await inChunks([...new Set(ids)], TASK_SLICE, (slice) =>
    ctx.select(`SELECT * FROM tasks WHERE id IN (${placeholders(slice.length)})${live}`, slice),
  );
  const byId = new Map((await toTasks(ctx, rows)).map((t) => [t.id, t]));
  return ids.map((id) => byId.get(id)).filter((t): t is Task => t !== undefined);
}

export async function getTask(ctx: RepoContext, id: string, opts: Include = {}): Promise<Task | null> {
  return (await getMany(ctx, [id], opts))[0] ?? null;
}

// Root ids only: the rows themselves come from the read of live tasks.
async function rootsOf(ctx: RepoContext, listId: string, byId: ReadonlyMap<string, Row>): Promise<Row[]> {
  const ids = await ctx.select(
    'SELECT t.id FROM task_lists m JOIN tasks t ON t.id = m.task_id WHERE m.list_id = $1 AND t.parent_id IS NULL ' +
      'AND t.deleted_at IS NULL ORDER BY m."order", t."order", t.created_at, t.id',
    [listId],
  );
  return ids.map((r) => byId.get(String(r.id))).filter((r): r is Row => r !== undefined);
}

export async function listByList(ctx: RepoContext, listId: string): Promise<Task[]> {
  const list = await ctx.select('SELECT 1 AS ok FROM lists WHERE id = $1 AND deleted_at IS NULL', [listId]);
  if (list.length === 0) return [];
  // Only this list's trees, not the whole store.
  const live = await ctx.select(
    'WITH RECURSIVE sub(id, depth) AS (SELECT t.id, 0 FROM task_lists m JOIN tasks t ON t.id = m.task_id ' +
      'WHERE m.list_id = $1 AND t.parent_id IS NULL AND t.deleted_at IS NULL UNION ALL SELECT c.id, sub.depth + 1 ' +
      `FROM tasks c JOIN sub ON c.parent_id = sub.id WHERE c.deleted_at IS NULL AND sub.depth < ${MAX_DEPTH}) ` +
      'SELECT * FROM tasks WHERE id IN (SELECT id FROM sub)',
    [listId],
  );
  return toTasks(ctx, outline(await rootsOf(ctx, listId, indexById(live)), childrenOf(live), new Set()));
}

// A number of queries that grows only with the pages: the task rows (each
// read once, a page at a time), the roots of every live list in list
// order, and all task tags.
export async function listAll(ctx: RepoContext, pageRows: number, opts: Include = {}): Promise<Task[]> {
  const includeDeleted = opts.includeDeleted === true;
  const tags = allTags(ctx);
  const [rows, roots] = await Promise.all([
    readTaskRows(ctx, SIBLING_ORDER, tags, includeDeleted, pageRows),
    ctx.selectColumns(
      'SELECT m.list_id, t.id FROM task_lists m JOIN tasks t ON t.id = m.task_id JOIN lists l ON l.id = m.list_id ' +
        'WHERE t.parent_id IS NULL AND t.deleted_at IS NULL AND l.deleted_at IS NULL ' +
        'ORDER BY l."order", l.created_at, l.id, m."order", t."order", t.created_at, t.id',
    ),
    tags,
  ]);
  const live = includeDeleted ? rows.filter((r) => r.deleted_at === null || r.deleted_at === undefined) : rows;
  const byId = indexById(live);
  const children = childrenOf(live);
  const seen = new Set<string>();
  const ordered: PagedTaskRow[] = [];
  for (const listRoots of rootsByList(roots, byId)) ordered.push(...outline(listRoots, children, seen));
  if (includeDeleted) for (const r of rows) if (!seen.has(String(r.id))) ordered.push(r);
  return ctx.readAll(ordered.map((r) => r.outcome));
}

export async function subtasksOf(ctx: RepoContext, id: string): Promise<Task[]> {
  return toTasks(ctx, await ctx.select(`SELECT * FROM tasks WHERE parent_id = $1 AND deleted_at IS NULL ORDER BY ${SIBLING_ORDER}`, [id]));
}
