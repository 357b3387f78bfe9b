// Tasks: outline reads with their tags, and writes through the pipeline.
import { NotFoundError, DomainError } from '../../core/errors';
import { K } from '../../core/k';
import type { TaskStatus } from '../../core/records/fields';
import type { Membership, Task, TaskTagBrief } from '../../core/records/records';
import type { Row } from '../executor';
import { readTask } from '../rows/readers';
import type { OutlineUpdate, TaskInsertRow, TaskPatch } from '../write/ops';
import { readTaskPages, TASK_PAGE_ROWS, taskKeys, type PagedTaskRow } from './task-pages';
import { inChunks, invalidAfterWrite, placeholders, TASK_SLICE, type RepoContext, type Removal } from './context';

export class TextTooLongError extends DomainError {
  readonly field: string;
  readonly max: number;
  constructor(field: string, max: number) {
    super('too_long', `${field} is longer than ${max} characters`);
    this.name = 'TextTooLongError';
    this.field = field;
    this.max = max;
  }
}

/** Within the limit, or no longer than the stored text (old texts over a newer limit stay editable). */
export function checkTextLimit(field: string, text: string | null | undefined, stored: string | null | undefined, max: number): void {
  if (text === null || text === undefined || text.length <= max) return;
  if (text.length <= (stored?.length ?? 0)) return;
  throw new TextTooLongError(field, max);
}

const MAX_DEPTH = 256;
const SIBLING_ORDER = '"order", created_at, id';

export type TaskInput = Omit<TaskInsertRow, 'id'> & { id?: string };
type Include = { includeDeleted?: boolean };

function bySibling(a: Row, b: Row): number {
  const ao = Number(a.order);
  const bo = Number(b.order);
  if (ao !== bo) return ao - bo;
  const ac = String(a.created_at);
  const bc = String(b.created_at);
  if (ac !== bc) return ac < bc ? -1 : 1;
  return String(a.id) < String(b.id) ? -1 : String(a.id) > String(b.id) ? 1 : 0;
}

function tagsByTask(rows: readonly Row[]): Map<string, TaskTagBrief[]> {
  const map = new Map<string, TaskTagBrief[]>();
  for (const r of rows) {
    const list = map.get(String(r.task_id)) ?? [];
    list.push({ id: String(r.id), name: String(r.name), color: (r.color ?? null) as string | null });
    map.set(String(r.task_id), list);
  }
  return map;
}

const MEMBERSHIPS = 'SELECT m.task_id, m.list_id, m."order" FROM task_lists m JOIN tasks t ON t.id = m.task_id ' +
  'JOIN lists l ON l.id = m.list_id WHERE t.deleted_at IS NULL AND l.deleted_at IS NULL';
const MEMBERSHIP_ORDER = 'm.list_id, m."order", m.rowid';
const toMemberships = (rows: readonly Row[]): Membership[] =>
  rows.map((r) => ({ taskId: String(r.task_id), listId: String(r.list_id), order: Number(r.order) }));

export function createTasksRepo(ctx: RepoContext, pageRows = TASK_PAGE_ROWS) {
  async function tagsFor(taskIds: readonly string[]): Promise<Map<string, TaskTagBrief[]>> {
    const rows = await inChunks(taskIds, TASK_SLICE, (slice) =>
      ctx.select(
        'SELECT tt.task_id, t.id, t.name, t.color FROM task_tags tt JOIN tags t ON t.id = tt.tag_id ' +
          `WHERE t.deleted_at IS NULL AND tt.task_id IN (${placeholders(slice.length)}) ORDER BY t.name, t.id`,
        slice,
      ),
    );
    return tagsByTask(rows);
  }

  // Every task's tags in one query, for reads of the whole store.
  async function allTags(): Promise<Map<string, TaskTagBrief[]>> {
    return tagsByTask(await ctx.select(
      'SELECT tt.task_id, t.id, t.name, t.color FROM task_tags tt JOIN tags t ON t.id = tt.tag_id ' +
        'WHERE t.deleted_at IS NULL ORDER BY t.name, t.id',
    ));
  }

  async function toTasks(rows: readonly Row[], tags?: Map<string, TaskTagBrief[]>): Promise<Task[]> {
    const briefs = tags ?? (await tagsFor(rows.map((r) => String(r.id))));
    return ctx.readAll(rows.map((r) => readTask(r, briefs.get(String(r.id)) ?? [])));
  }

  const indexById = <R extends Row>(rows: readonly R[]) => new Map(rows.map((r) => [String(r.id), r]));

  function childrenOf<R extends Row>(live: readonly R[]): Map<string, R[]> {
    const children = new Map<string, R[]>();
    for (const r of live) {
      if (r.parent_id === null) continue;
      const list = children.get(String(r.parent_id)) ?? [];
      list.push(r);
      children.set(String(r.parent_id), list);
    }
    for (const list of children.values()) list.sort(bySibling);
    return children;
  }

  /** Each root followed by its live descendants depth first, children by sibling order. */
  function outline<R extends Row>(roots: readonly R[], children: Map<string, R[]>, seen: Set<string>): R[] {
    const out: R[] = [];
    const visit = (row: R, depth: number) => {
      if (seen.has(String(row.id))) return;
      seen.add(String(row.id));
      out.push(row);
      if (depth >= MAX_DEPTH) return;
      for (const child of children.get(String(row.id)) ?? []) visit(child, depth + 1);
    };
    for (const root of roots) visit(root, 0);
    return out;
  }

  /** The root rows of each list, lists in the order the rows name them. */
  function rootsByList<R extends Row>(rows: readonly Row[], byId: ReadonlyMap<string, R>): R[][] {
    const out: R[][] = [];
    let listId: unknown = undefined;
    for (const r of rows) {
      if (r.list_id !== listId) {
        listId = r.list_id;
        out.push([]);
      }
      const root = byId.get(String(r.id));
      if (root !== undefined) out[out.length - 1].push(root);
    }
    return out;
  }

  // Root ids only: the rows themselves come from the read of live tasks.
  async function rootsOf(listId: string, byId: ReadonlyMap<string, Row>): Promise<Row[]> {
    const ids = await ctx.select(
      'SELECT t.id FROM task_lists m JOIN tasks t ON t.id = m.task_id WHERE m.list_id = $1 AND t.parent_id IS NULL ' +
        'AND t.deleted_at IS NULL ORDER BY m."order", t."order", t.created_at, t.id',
      [listId],
    );
    return ids.map((r) => byId.get(String(r.id))).filter((r): r is Row => r !== undefined);
  }

  async function getMany(ids: readonly string[], opts: Include = {}): Promise<Task[]> {
    const live = opts.includeDeleted ? '' : ' AND deleted_at IS NULL';
    const rows = await inChunks([...new Set(ids)], TASK_SLICE, (slice) =>
      ctx.select(`SELECT * FROM tasks WHERE id IN (${placeholders(slice.length)})${live}`, slice),
    );
    const byId = new Map((await toTasks(rows)).map((t) => [t.id, t]));
    return ids.map((id) => byId.get(id)).filter((t): t is Task => t !== undefined);
  }

  async function get(id: string, opts: Include = {}): Promise<Task | null> {
    return (await getMany([id], opts))[0] ?? null;
  }

  async function storedNotes(id: string): Promise<string | null> {
    const rows = await ctx.select('SELECT description FROM tasks WHERE id = $1', [id]);
    return (rows[0]?.description ?? null) as string | null;
  }

  async function readBack(id: string): Promise<Task> {
    const task = await get(id, { includeDeleted: true });
    if (!task) throw invalidAfterWrite('task', id);
    return task;
  }

  const notesMax = K.taskNotesMaxChars as number;

  return {
    async listByList(listId: string): Promise<Task[]> {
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
      return toTasks(outline(await rootsOf(listId, indexById(live)), childrenOf(live), new Set()));
    },
    // A number of queries that grows only with the pages: the task rows (each
    // read once, a page at a time), the roots of every live list in list
    // order, and all task tags.
    async listAll(opts: Include = {}): Promise<Task[]> {
      const includeDeleted = opts.includeDeleted === true;
      const [keys, roots, tags] = await Promise.all([
        taskKeys(ctx, SIBLING_ORDER, includeDeleted),
        ctx.select(
          'SELECT m.list_id, t.id FROM task_lists m JOIN tasks t ON t.id = m.task_id JOIN lists l ON l.id = m.list_id ' +
            'WHERE t.parent_id IS NULL AND t.deleted_at IS NULL AND l.deleted_at IS NULL ' +
            'ORDER BY l."order", l.created_at, l.id, m."order", t."order", t.created_at, t.id',
        ),
        allTags(),
      ]);
      const rows = await readTaskPages(ctx, keys, SIBLING_ORDER, tags, includeDeleted, pageRows);
      const live = includeDeleted ? rows.filter((r) => r.deleted_at === null || r.deleted_at === undefined) : rows;
      const byId = indexById(live);
      const children = childrenOf(live);
      const seen = new Set<string>();
      const ordered: PagedTaskRow[] = [];
      for (const listRoots of rootsByList(roots, byId)) ordered.push(...outline(listRoots, children, seen));
      if (includeDeleted) for (const r of rows) if (!seen.has(String(r.id))) ordered.push(r);
      return ctx.readAll(ordered.map((r) => r.outcome));
    },
    getMany,
    get,
    async subtasksOf(id: string): Promise<Task[]> {
      return toTasks(await ctx.select(`SELECT * FROM tasks WHERE parent_id = $1 AND deleted_at IS NULL ORDER BY ${SIBLING_ORDER}`, [id]));
    },
    async listsOf(taskId: string): Promise<string[]> {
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
    },
    async memberships(): Promise<Membership[]> {
      return toMemberships(await ctx.select(`${MEMBERSHIPS} ORDER BY ${MEMBERSHIP_ORDER}`));
    },
    /** The memberships `memberships` holds of these tasks and of these lists, in one query. */
    async membershipsOf(taskIds: readonly string[], listIds: readonly string[]): Promise<Membership[]> {
      const rows = await ctx.select(
        // The links by each key's own index: an OR of the two keys makes SQLite walk every live list's links.
        `${MEMBERSHIPS} AND m.rowid IN (SELECT rowid FROM task_lists WHERE task_id IN (${ctx.dialect.jsonTextValues('$1')}) ` +
          `UNION SELECT rowid FROM task_lists WHERE list_id IN (${ctx.dialect.jsonTextValues('$2')})) ORDER BY ${MEMBERSHIP_ORDER}`,
        [JSON.stringify([...new Set(taskIds)]), JSON.stringify([...new Set(listIds)])],
      );
      return toMemberships(rows);
    },
    async create(input: TaskInput): Promise<Task> {
      checkTextLimit('notes', input.notes, null, notesMax);
      const id = input.id ?? ctx.ids.next('task');
      await ctx.command([{ kind: 'task.insert', row: { ...input, id } }]);
      return readBack(id);
    },
    async update(id: string, patch: TaskPatch, guard?: string | null): Promise<Task> {
      if (typeof patch.notes === 'string' && patch.notes.length > notesMax) {
        checkTextLimit('notes', patch.notes, await storedNotes(id), notesMax);
      }
      await ctx.command([{ kind: 'task.update', id, patch, ...(guard ? { guard } : {}) }]);
      return readBack(id);
    },
    async setStatus(id: string, status: TaskStatus): Promise<Task> {
      const now = ctx.now();
      await ctx.command([{ kind: 'task.update', id, patch: { status, completedAt: status === 'done' ? now : null } }], now);
      return readBack(id);
    },
    async setAutoComplete(id: string, flag: boolean): Promise<Task> {
      await ctx.command([{ kind: 'task.update', id, patch: { autoComplete: flag } }]);
      return readBack(id);
    },
    async reorderInList(listId: string, ids: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'task.reorderInList', listId, ids }]);
    },
    async setTaskLists(taskId: string, listIds: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'task.setLists', taskId, listIds }]);
    },
    async move(updates: readonly OutlineUpdate[]): Promise<void> {
      await ctx.command([{ kind: 'task.move', updates }]);
    },
    async remove(id: string): Promise<Removal> {
      if (!(await get(id))) throw new NotFoundError('task', id);
      const { result, tombstoned } = await ctx.command([{ kind: 'task.tombstoneSubtree', rootId: id }]);
      return { stamp: result.stamp, ids: tombstoned };
    },
    async restore(id: string, stamp: string): Promise<boolean> {
      const rows = await ctx.select('SELECT deleted_at FROM tasks WHERE id = $1', [id]);
      if (rows[0]?.deleted_at !== stamp) return false;
      await ctx.command([{ kind: 'task.untombstoneSubtree', rootId: id, stamp }]);
      return (await get(id)) !== null;
    },
  };
}

export type TasksRepo = ReturnType<typeof createTasksRepo>;
