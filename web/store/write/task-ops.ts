// Write ops of tasks, memberships and tags.
import { ConflictError, GuardMismatchError, InvalidPatchError, MembershipError, NotFoundError } from '../../core/errors';
import { assertId } from '../../core/ids';
import { K } from '../../core/k';
import type { BindValue } from '../executor';
import { countOf, ORIGIN_SELECT, params, type WriteComposer } from './composer';
import type { OpOf, TaskPatch } from './ops';
import { addTombstone, addUntombstone, flagValue, jsonValue, patchColumns, type ColumnMap } from './shared';
import { linkOrdersInCall, noteLinkOrder } from './link-orders';

const STORED_STATUS: Record<string, string> = { todo: 'open', in_progress: 'wip', done: 'done' };

export function storedStatus(status: unknown): string {
  const stored = typeof status === 'string' ? STORED_STATUS[status] : undefined;
  if (!stored) throw new InvalidPatchError('status');
  return stored;
}

export const taskColumns: ColumnMap = {
  title: { column: 'title' },
  notes: { column: 'description' },
  status: { column: 'status', write: storedStatus },
  importance: { column: 'importance' },
  urgency: { column: 'urgency' },
  effort: { column: 'weight' },
  startDate: { column: 'start_date' },
  dueDate: { column: 'due_date' },
  dueTime: { column: 'due_time' },
  reminderOffsetMin: { column: 'reminder_offset_min' },
  recurrence: { column: 'recurrence', write: jsonValue },
  completedAt: { column: 'completed_at' },
  autoComplete: { column: 'auto_complete', write: flagValue },
  estimateSeconds: { column: 'time_estimate_seconds' },
  order: { column: 'order' },
};

// Columns the outline and membership ops write, never a caller's patch.
const structureColumns: ColumnMap = { listId: { column: 'list_id' }, parentId: { column: 'parent_id' } };

// A legacy status survives in extra when it is overwritten.
const KEEP_LEGACY_STATUS =
  "extra_json = CASE WHEN status IN ('open', 'wip', 'done') THEN extra_json " +
  "ELSE json_set(COALESCE(extra_json, '{}'), '$.v19Status', status) END";

export const TASK_LOOKUP = ['list_id', 'parent_id', 'due_date', 'due_time', 'updated_at'];

interface CoreOptions {
  id: string;
  columns: [string, BindValue][];
  guard?: string | null;
  requireLive: boolean;
  /** The new parent: the row is written only while that parent is not the task or below it. */
  parentId?: string;
}

// Checked by the statement itself, inside the batch, so an earlier op of the call and
// a move another window committed since this call read its rows both count.
function notUnderItself(p: ReturnType<typeof params>, id: string, parentId: string): string {
  return (
    ' AND NOT EXISTS (WITH RECURSIVE up(id, depth) AS (' +
    `SELECT ${p(parentId)}, 0 UNION ALL SELECT t.parent_id, up.depth + 1 FROM tasks t JOIN up ON t.id = up.id ` +
    `WHERE t.parent_id IS NOT NULL AND up.depth < 256) SELECT 1 FROM up WHERE up.id = ${p(id)})`
  );
}

async function taskUpdateCore(c: WriteComposer, o: CoreOptions): Promise<void> {
  const task = await c.row('tasks', o.id, TASK_LOOKUP);
  if (!task) throw new NotFoundError('task', o.id);
  const guarded = o.guard !== undefined && o.guard !== null;
  if (o.requireLive && !guarded && !task.live) throw new NotFoundError('task', o.id);
  const set = new Map(o.columns);
  const dueDate = set.has('due_date') ? set.get('due_date') : task.values.due_date;
  const dueTime = set.has('due_time') ? set.get('due_time') : task.values.due_time;
  if (dueTime !== null && dueTime !== undefined && (dueDate === null || dueDate === undefined)) {
    throw new InvalidPatchError('dueTime');
  }
  const p = params();
  const sets = o.columns.map(([column, value]) => `"${column}" = ${p(value)}`);
  sets.push(KEEP_LEGACY_STATUS, c.stampClause(p));
  let where = `id = ${p(o.id)}`;
  if (guarded) where += ` AND updated_at = ${p(o.guard as string)}`;
  else if (o.requireLive) where += ' AND deleted_at IS NULL';
  if (o.parentId !== undefined) where += notUnderItself(p, o.id, o.parentId);
  const onMiss = o.parentId !== undefined ? () => new InvalidPatchError('parentId') : () => new NotFoundError('task', o.id);
  c.add(`UPDATE tasks SET ${sets.join(', ')} WHERE ${where}`, p, {
    expect: { rowsAffected: 1 },
    ...(guarded ? {} : { onMiss }),
  });
  c.note('tasks', o.id, { values: Object.fromEntries(o.columns) });
  c.scope.taskIds.add(o.id);
}

const liveRootCount = (c: WriteComposer, listId: string) => () =>
  countOf(
    c.executor,
    'SELECT COUNT(*) AS n FROM tasks t JOIN task_lists m ON m.task_id = t.id ' +
      'WHERE m.list_id = $1 AND t.parent_id IS NULL AND t.deleted_at IS NULL',
    [listId],
  );
const liveChildCount = (c: WriteComposer, parentId: string) => () =>
  countOf(c.executor, 'SELECT COUNT(*) AS n FROM tasks WHERE parent_id = $1 AND deleted_at IS NULL', [parentId]);
export const membershipSeed = (c: WriteComposer, listId: string) => () =>
  countOf(c.executor, 'SELECT COALESCE(MAX("order"), -1) + 1 AS n FROM task_lists WHERE list_id = $1', [listId]);

function addMembership(c: WriteComposer, taskId: string, listId: string, order: number, orIgnore = false): void {
  const p = params();
  const verb = orIgnore ? 'INSERT OR IGNORE' : 'INSERT';
  c.add(`${verb} INTO task_lists (task_id, list_id, "order") VALUES (${p(taskId)}, ${p(listId)}, ${p(order)})`, p);
  membershipsOf(c).add(taskId);
  batchMembershipsOf(c).add(taskId, listId);
  noteLinkOrder(c, taskId, listId, null);
  c.scope.listIds.add(listId);
}

// Membership changes earlier in the call: statements run only at the end, so a
// reorder later in the same batch must see them here rather than in the table.
interface BatchMemberships {
  added: Map<string, string[]>;
  removed: Set<string>;
  keptOnly: Map<string, Set<string>>;
  add(taskId: string, listId: string): void;
  remove(taskId: string, listId: string): void;
  keepOnly(taskId: string, listIds: readonly string[]): void;
  isRemoved(taskId: string, listId: string): boolean;
}
const batchMemberships = new WeakMap<WriteComposer, BatchMemberships>();
const pairKey = (taskId: string, listId: string) => `${taskId}\u0000${listId}`;
function batchMembershipsOf(c: WriteComposer): BatchMemberships {
  let state = batchMemberships.get(c);
  if (state) return state;
  const added = new Map<string, string[]>();
  const removed = new Set<string>();
  const keptOnly = new Map<string, Set<string>>();
  state = {
    added, removed, keptOnly,
    add(taskId, listId) {
      removed.delete(pairKey(taskId, listId));
      keptOnly.get(taskId)?.add(listId);
      const list = added.get(listId) ?? [];
      if (!list.includes(taskId)) list.push(taskId);
      added.set(listId, list);
    },
    remove(taskId, listId) {
      removed.add(pairKey(taskId, listId));
      const list = added.get(listId);
      if (list?.includes(taskId)) added.set(listId, list.filter((id) => id !== taskId));
    },
    keepOnly(taskId, listIds) {
      keptOnly.set(taskId, new Set(listIds));
      for (const [listId, list] of added) if (!listIds.includes(listId)) added.set(listId, list.filter((id) => id !== taskId));
    },
    isRemoved(taskId, listId) {
      const kept = keptOnly.get(taskId);
      return removed.has(pairKey(taskId, listId)) || (kept !== undefined && !kept.has(listId));
    },
  };
  batchMemberships.set(c, state);
  return state;
}

export async function taskInsert(c: WriteComposer, op: OpOf<'task.insert'>): Promise<void> {
  const r = op.row;
  assertId(r.id);
  if (await c.exists('tasks', r.id)) throw new ConflictError('task', r.id);
  // A task filed in a deleted list or under a deleted parent would show nowhere.
  if (!(await c.live('lists', r.listId))) throw new NotFoundError('list', r.listId);
  const parentId = r.parentId ?? null;
  if (parentId !== null && !(await c.live('tasks', parentId))) throw new NotFoundError('task', parentId);
  if (r.dueTime != null && r.dueDate == null) throw new InvalidPatchError('dueTime');
  const status = r.status ?? 'todo';
  const createdAt = r.createdAt ?? c.now;
  const completedAt = r.completedAt !== undefined ? r.completedAt : status === 'done' ? c.now : null;
  const order =
    r.order ??
    (parentId === null
      ? await c.nextOrder(`tasks:root:${r.listId}`, liveRootCount(c, r.listId))
      : await c.nextOrder(`tasks:child:${parentId}`, liveChildCount(c, parentId)));
  const values: [string, BindValue][] = [
    ['id', r.id], ['list_id', r.listId], ['title', r.title], ['status', storedStatus(status)], ['due_date', r.dueDate ?? null],
    ['"order"', order], ['completed_at', completedAt], ['parent_id', parentId], ['created_at', createdAt],
    ['updated_at', r.updatedAt ?? createdAt], ['description', r.notes ?? null], ['importance', r.importance ?? 'none'],
    ['urgency', r.urgency ?? 'none'], ['auto_complete', flagValue(r.autoComplete ?? true)], ['start_date', r.startDate ?? null],
    ['weight', r.effort ?? (K.effortDefault as number)], ['recurrence', jsonValue(r.recurrence)],
    ['time_estimate_seconds', r.estimateSeconds ?? null], ['deleted_at', null],
  ];
  const p = params();
  const placeholders = values.map(([, v]) => p(v));
  const tail = [ORIGIN_SELECT, p(flagValue(r.isSample ?? false)), p(jsonValue(r.extra)), p(r.dueTime ?? null), p(r.reminderOffsetMin ?? null)];
  const columns = [...values.map(([col]) => col), 'row_origin', 'is_sample', 'extra_json', 'due_time', 'reminder_offset_min'];
  c.add(`INSERT INTO tasks (${columns.join(', ')}) VALUES (${[...placeholders, ...tail].join(', ')})`, p);
  c.note('tasks', r.id, {
    exists: true,
    live: true,
    values: { list_id: r.listId, parent_id: parentId, due_date: r.dueDate ?? null, due_time: r.dueTime ?? null, updated_at: r.updatedAt ?? createdAt },
  });
  c.scope.taskIds.add(r.id);
  c.scope.listIds.add(r.listId);
  if (parentId === null) {
    const listOrder = op.listOrder ?? r.order ?? (await c.nextOrder(`task_lists:${r.listId}`, membershipSeed(c, r.listId)));
    addMembership(c, r.id, r.listId, listOrder);
  }
}

const FORBIDDEN_PATCH = ['listId', 'parentId', 'tags'];

export async function taskUpdate(c: WriteComposer, op: OpOf<'task.update'>): Promise<void> {
  const forbidden = Object.keys(op.patch).find((k) => FORBIDDEN_PATCH.includes(k));
  if (forbidden !== undefined) {
    const task = await c.row('tasks', op.id, ['updated_at']);
    if (op.guard != null) {
      if (!task || task.values.updated_at !== op.guard) throw new GuardMismatchError(0);
    } else if (!task?.live) {
      throw new NotFoundError('task', op.id);
    }
    throw new InvalidPatchError(forbidden);
  }
  const columns = patchColumns(taskColumns, op.patch as TaskPatch);
  await taskUpdateCore(c, { id: op.id, columns, guard: op.guard ?? null, requireLive: true });
}

export async function taskSetHome(c: WriteComposer, op: OpOf<'task.setHome'>): Promise<void> {
  await taskUpdateCore(c, { id: op.id, columns: patchColumns(structureColumns, { listId: op.listId }), requireLive: false });
  c.scope.listIds.add(op.listId);
}

export async function taskMove(c: WriteComposer, op: OpOf<'task.move'>): Promise<void> {
  for (const u of op.updates) {
    const task = await c.row('tasks', u.id, TASK_LOOKUP);
    if (!task?.live) throw new NotFoundError('task', u.id);
    const columns = patchColumns({ ...structureColumns, order: { column: 'order' } }, { parentId: u.parentId, order: u.order });
    await taskUpdateCore(c, { id: u.id, columns, requireLive: true, ...(u.parentId !== null ? { parentId: u.parentId } : {}) });
    if (u.parentId === null && !(await hasMembership(c, u.id))) {
      const home = String(task.values.list_id);
      addMembership(c, u.id, home, await c.nextOrder(`task_lists:${home}`, membershipSeed(c, home)));
    }
  }
}

// Tasks given a membership earlier in the call.
const addedMemberships = new WeakMap<WriteComposer, Set<string>>();
function membershipsOf(c: WriteComposer): Set<string> {
  let set = addedMemberships.get(c);
  if (!set) addedMemberships.set(c, (set = new Set()));
  return set;
}

async function hasMembership(c: WriteComposer, taskId: string): Promise<boolean> {
  if (membershipsOf(c).has(taskId)) return true;
  return (await countOf(c.executor, 'SELECT COUNT(*) AS n FROM task_lists WHERE task_id = $1', [taskId])) > 0;
}

function notIn(p: ReturnType<typeof params>, ids: readonly string[]): string {
  return ids.length === 0 ? '' : ` AND list_id NOT IN (${ids.map((id) => p(id)).join(', ')})`;
}

export async function taskSetLists(c: WriteComposer, op: OpOf<'task.setLists'>): Promise<void> {
  if (op.listIds.length === 0) throw new MembershipError();
  const task = await c.row('tasks', op.taskId, TASK_LOOKUP);
  if (!task || task.values.parent_id !== null) return;
  const ids = [...new Set(op.listIds)];
  const p = params();
  c.add(`DELETE FROM task_lists WHERE task_id = ${p(op.taskId)}${notIn(p, ids)}`, p);
  batchMembershipsOf(c).keepOnly(op.taskId, ids);
  for (const listId of ids) {
    addMembership(c, op.taskId, listId, await c.nextOrder(`task_lists:${listId}`, membershipSeed(c, listId)), true);
  }
  if (!ids.includes(String(task.values.list_id))) {
    const q = params();
    const rows = await c.executor.select(
      `SELECT id FROM lists WHERE id IN (${ids.map((id) => q(id)).join(', ')}) AND deleted_at IS NULL ORDER BY "order", created_at, id LIMIT 1`,
      q.values,
    );
    const home = rows[0] ? String(rows[0].id) : (ids[0] as string);
    await taskUpdateCore(c, { id: op.taskId, columns: [['list_id', home]], requireLive: false });
  }
  c.scope.taskIds.add(op.taskId);
}

export async function taskReorderInList(c: WriteComposer, op: OpOf<'task.reorderInList'>): Promise<void> {
  const rows = await c.executor.select('SELECT task_id, "order" FROM task_lists WHERE list_id = $1 ORDER BY "order", rowid', [op.listId]);
  const batch = batchMembershipsOf(c);
  const stored = new Map<string, unknown>();
  for (const r of rows) {
    const id = String(r.task_id);
    if (!batch.isRemoved(id, op.listId) && !stored.has(id)) stored.set(id, r.order);
  }
  const members = [...stored.keys(), ...(batch.added.get(op.listId) ?? []).filter((id) => !stored.has(id))];
  const known = new Set(members);
  const given = [...new Set(op.ids)].filter((id) => known.has(id));
  const chosen = new Set(given);
  const rewritten = (c.scope.linkTaskIds ??= new Set());
  const inCall = linkOrdersInCall(c, op.listId);
  [...given, ...members.filter((id) => !chosen.has(id))].forEach((taskId, position) => {
    // Only links whose order changes: a long list's move writes the few it moved.
    const current = inCall.has(taskId) ? inCall.get(taskId) : stored.get(taskId);
    if (current === position) return;
    const p = params();
    c.add(`UPDATE task_lists SET "order" = ${p(position)} WHERE task_id = ${p(taskId)} AND list_id = ${p(op.listId)}`, p);
    noteLinkOrder(c, taskId, op.listId, position);
    rewritten.add(taskId);
  });
  c.scope.listIds.add(op.listId);
}

export function membershipRemove(c: WriteComposer, op: OpOf<'membership.remove'>): void {
  const p = params();
  c.add(`DELETE FROM task_lists WHERE task_id = ${p(op.taskId)} AND list_id = ${p(op.listId)}`, p);
  batchMembershipsOf(c).remove(op.taskId, op.listId);
  noteLinkOrder(c, op.taskId, op.listId, null);
  c.scope.taskIds.add(op.taskId);
  c.scope.listIds.add(op.listId);
}

// The root and its descendants, at most 256 levels down, in outline order by path.
function subtree(p: ReturnType<typeof params>, rootId: string): string {
  return (
    `WITH RECURSIVE sub(id, path, depth) AS (SELECT id, printf('%010d', rowid), 0 FROM tasks WHERE id = ${p(rootId)} ` +
    "UNION ALL SELECT t.id, sub.path || '/' || printf('%010d', t.rowid), sub.depth + 1 FROM tasks t " +
    'JOIN sub ON t.parent_id = sub.id WHERE sub.depth < 256) '
  );
}

const LIVE_SUBTREE = 'SELECT t.id FROM sub JOIN tasks t ON t.id = sub.id WHERE t.deleted_at IS NULL';
const CHILD_TABLES = ['comments', 'attachments', 'time_entries'];

export function taskTombstoneSubtree(c: WriteComposer, op: OpOf<'task.tombstoneSubtree'>): void {
  const collect = (table: string, select: string) => {
    const p = params();
    c.add(`${subtree(p, op.rootId)}${select}`, p, { collect: table });
  };
  const tombstone = (table: string, where: string) => {
    const p = params();
    const head = subtree(p, op.rootId);
    const stamp = p(c.stamp);
    c.add(`${head}UPDATE ${table} SET deleted_at = ${stamp}, ${c.stampClause(p)} WHERE deleted_at IS NULL AND ${where}`, p);
  };
  collect('tasks', `${LIVE_SUBTREE} ORDER BY sub.path`);
  for (const table of CHILD_TABLES) {
    const where = `task_id IN (${LIVE_SUBTREE})`;
    collect(table, `SELECT id FROM ${table} WHERE deleted_at IS NULL AND ${where}`);
    tombstone(table, where);
  }
  const depWhere = `(predecessor_id IN (${LIVE_SUBTREE}) OR successor_id IN (${LIVE_SUBTREE}))`;
  collect('task_dependencies', `SELECT id FROM task_dependencies WHERE deleted_at IS NULL AND ${depWhere}`);
  tombstone('task_dependencies', depWhere);
  tombstone('tasks', 'id IN (SELECT id FROM sub)');
  c.note('tasks', op.rootId, { live: false });
  c.scope.taskIds.add(op.rootId);
}

export function taskUntombstoneSubtree(c: WriteComposer, op: OpOf<'task.untombstoneSubtree'>): void {
  const revive = (table: string, where: string) => {
    const p = params();
    const head = subtree(p, op.rootId);
    const match = op.stamp === null ? 'deleted_at IS NOT NULL' : `deleted_at = ${p(op.stamp)}`;
    c.add(`${head}UPDATE ${table} SET deleted_at = NULL, ${c.stampClause(p)} WHERE ${match} AND ${where}`, p);
  };
  const inSubtree = 'IN (SELECT id FROM sub)';
  revive('tasks', `id ${inSubtree}`);
  for (const table of CHILD_TABLES) revive(table, `task_id ${inSubtree}`);
  revive('task_dependencies', `(predecessor_id ${inSubtree} OR successor_id ${inSubtree})`);
  c.note('tasks', op.rootId, { live: true });
  c.scope.taskIds.add(op.rootId);
}

export async function tagInsert(c: WriteComposer, op: OpOf<'tag.insert'>): Promise<void> {
  const r = op.row;
  assertId(r.id);
  if (await c.exists('tags', r.id)) throw new ConflictError('tag', r.id);
  const p = params();
  const values = [p(r.id), p(r.name), p(r.color ?? null), p(r.updatedAt ?? c.now), p(r.deletedAt ?? null), ORIGIN_SELECT, p(flagValue(r.isSample ?? false)), p(jsonValue(r.extra))];
  c.add(`INSERT INTO tags (id, name, color, updated_at, deleted_at, row_origin, is_sample, extra_json) VALUES (${values.join(', ')})`, p);
  c.note('tags', r.id, { exists: true, live: (r.deletedAt ?? null) === null });
}

export const tagTombstone = (c: WriteComposer, op: OpOf<'tag.tombstone'>): void => addTombstone(c, 'tags', op.id);
export const tagUntombstone = (c: WriteComposer, op: OpOf<'tag.untombstone'>): void => addUntombstone(c, 'tags', op.id, op.stamp);

function addTaskTag(c: WriteComposer, taskId: string, tagId: string): void {
  const p = params();
  c.add(`INSERT OR IGNORE INTO task_tags (task_id, tag_id) VALUES (${p(taskId)}, ${p(tagId)})`, p);
}

export function taskTagSet(c: WriteComposer, op: OpOf<'taskTag.set'>): void {
  const p = params();
  const notInTags = op.tagIds.length === 0 ? '' : ` AND tag_id NOT IN (${op.tagIds.map((id) => p(id)).join(', ')})`;
  c.add(`DELETE FROM task_tags WHERE task_id = ${p(op.taskId)}${notInTags}`, p);
  for (const tagId of new Set(op.tagIds)) addTaskTag(c, op.taskId, tagId);
  c.scope.taskIds.add(op.taskId);
}

export function taskTagAdd(c: WriteComposer, op: OpOf<'taskTag.add'>): void {
  addTaskTag(c, op.taskId, op.tagId);
  c.scope.taskIds.add(op.taskId);
}

export function taskTagRemove(c: WriteComposer, op: OpOf<'taskTag.remove'>): void {
  const p = params();
  c.add(`DELETE FROM task_tags WHERE task_id = ${p(op.taskId)} AND tag_id = ${p(op.tagId)}`, p);
  c.scope.taskIds.add(op.taskId);
}

