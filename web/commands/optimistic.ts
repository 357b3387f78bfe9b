// The optimistic mirror: a command's patches and writes laid over the
// snapshot at once, before the store confirms them.
import { K } from '../core/k';
import type { ListProject, Membership, Task, TaskTagBrief } from '../core/records/records';
import { appendLinks, changedInList, linksOfList, linksOfTask } from '../core/tasks/link-index';
import { insertionPointOf } from '../core/tasks/placement-index';
import { insertAt, positionOf, replaceById } from '../core/tasks/tree-index';
import type { RecordPatch, TypedEntry } from './definitions';
import type { DataSnapshot } from './snapshot';
import type { WriteOp } from './store-shapes';

type Rec = Record<string, unknown>;
type Op = WriteOp & Rec;
const asRecord = (v: unknown): Rec | null =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Rec) : null;
const strings = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

/** A full task row from an insert's partial row, with the store's defaults. */
export function newTaskRow(existing: readonly Task[], partial: Rec, now: string): Task {
  const parentId = typeof partial.parentId === 'string' ? partial.parentId : null;
  const listId = String(partial.listId);
  const status = (partial.status ?? 'todo') as Task['status'];
  const createdAt = typeof partial.createdAt === 'string' ? partial.createdAt : now;
  // Counted only when the row brings no order: it walks every task.
  const siblings = () => existing.filter(
    (t) => t.deletedAt === null && t.parentId === parentId && (parentId !== null || t.listId === listId),
  ).length;
  const pick = <T>(key: string, fallback: T): T => (partial[key] === undefined ? fallback : (partial[key] as T));
  return {
    ...partial,
    id: String(partial.id),
    listId,
    parentId,
    title: pick('title', ''),
    status,
    importance: pick('importance', 'none'),
    urgency: pick('urgency', 'none'),
    effort: pick('effort', K.effortDefault),
    notes: pick('notes', null),
    startDate: pick('startDate', null),
    dueDate: pick('dueDate', null),
    dueTime: pick('dueTime', null),
    reminderOffsetMin: pick('reminderOffsetMin', null),
    recurrence: pick('recurrence', null),
    estimateSeconds: pick('estimateSeconds', null),
    extra: pick('extra', null),
    autoComplete: pick('autoComplete', true),
    isSample: pick('isSample', false),
    tags: [],
    createdAt,
    updatedAt: pick('updatedAt', createdAt),
    deletedAt: null,
    completedAt: partial.completedAt !== undefined ? (partial.completedAt as string | null) : status === 'done' ? now : null,
    order: typeof partial.order === 'number' ? partial.order : siblings(),
  } as Task;
}

// A plain id scan and one array copy: no callback per row.
function mapById<T extends { id: string }>(rows: readonly T[], id: unknown, change: (row: T) => T): T[] {
  const out = rows.slice();
  for (let at = 0; at < out.length; at += 1) if (out[at].id === id) out[at] = change(out[at]);
  return out;
}

// Tasks are found through the tree index, which the copy keeps: an edit's
// paint costs one array copy, not a scan and a re-index of every task.
const taskById = (rows: readonly Task[], id: unknown, change: (row: Task) => Task): readonly Task[] =>
  (typeof id === 'string' ? replaceById(rows, [id], change) : rows);

function subtreeIds(tasks: readonly Task[], rootId: string): Set<string> {
  const ids = new Set([rootId]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const t of tasks) {
      if (t.parentId !== null && ids.has(t.parentId) && !ids.has(t.id)) {
        ids.add(t.id);
        grew = true;
      }
    }
  }
  return ids;
}

const byName = (a: TaskTagBrief, b: TaskTagBrief) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

function liveTagBriefs(s: DataSnapshot, ids: readonly string[]): TaskTagBrief[] {
  const wanted = new Set(ids);
  return s.tags
    .filter((t) => t.deletedAt === null && wanted.has(t.id))
    .map((t) => ({ id: t.id, name: t.name, color: t.color }))
    .sort(byName);
}

/** The order after the last membership of a list, whichever list its tasks call home. */
export function endOfList(memberships: readonly Membership[], listId: string): number {
  let max = -1;
  for (const m of linksOfList(memberships, listId)) if (m.order > max) max = m.order;
  return max + 1;
}

/**
 * True when a row holds the id, through the array's index: built here once,
 * it carries to the inserted copy and to the merge of its read-back, so
 * the next creations pay no walk over every task.
 */
const holdsId = (tasks: readonly Task[], id: unknown) => typeof id === 'string' && positionOf(tasks, id) >= 0;

function insertTask(s: DataSnapshot, op: Op, now: string): DataSnapshot {
  const row = asRecord(op.row);
  if (!row || holdsId(s.tasks, row.id)) return s;
  const task = newTaskRow(s.tasks, row, now);
  const tasks = insertAt(s.tasks, insertionPointOf(s.tasks, task.listId), task);
  let memberships = s.memberships;
  if (task.parentId === null && !linksOfTask(memberships, task.id).some((m) => m.listId === task.listId)) {
    const order = typeof op.listOrder === 'number' ? op.listOrder
      : typeof row.order === 'number' ? row.order : endOfList(memberships, task.listId);
    memberships = appendLinks(memberships, [{ taskId: task.id, listId: task.listId, order }]);
  }
  return { ...s, tasks, memberships };
}

function setLists(s: DataSnapshot, op: Op): DataSnapshot {
  const listIds = strings(op.listIds);
  const named = new Set(listIds);
  const taskId = String(op.taskId);
  const held = linksOfTask(s.memberships, taskId);
  let memberships = held.every((m) => named.has(m.listId)) ? s.memberships
    : s.memberships.filter((m) => m.taskId !== op.taskId || named.has(m.listId));
  for (const listId of listIds) {
    if (linksOfTask(memberships, taskId).some((m) => m.listId === listId)) continue;
    memberships = appendLinks(memberships, [{ taskId, listId, order: endOfList(memberships, listId) }]);
  }
  return { ...s, memberships };
}

function reorder<T extends { id: string; order: number }>(rows: readonly T[], ids: readonly string[]): T[] {
  const at = new Map(ids.map((id, i) => [id, i]));
  return rows.map((r) => (at.has(r.id) ? { ...r, order: at.get(r.id) as number } : r));
}

type Effect = (s: DataSnapshot, op: Op, now: string) => DataSnapshot;

const effects: Readonly<Record<string, Effect>> = {
  'task.insert': insertTask,
  'taskTag.set': (s, op) => ({ ...s, tasks: taskById(s.tasks, op.taskId, (t) => ({ ...t, tags: liveTagBriefs(s, strings(op.tagIds)) })) }),
  'taskTag.add': (s, op) => ({
    ...s,
    tasks: taskById(s.tasks, op.taskId, (t) =>
      t.tags.some((g) => g.id === op.tagId) ? t : { ...t, tags: [...t.tags, ...liveTagBriefs(s, strings([op.tagId]))].sort(byName) }),
  }),
  'taskTag.remove': (s, op) => ({ ...s, tasks: taskById(s.tasks, op.taskId, (t) => ({ ...t, tags: t.tags.filter((g) => g.id !== op.tagId) })) }),
  'task.move': (s, op) => {
    const updates = new Map<unknown, Rec>();
    for (const u of Array.isArray(op.updates) ? op.updates : []) {
      const rec = asRecord(u);
      if (rec) updates.set(rec.id, rec);
    }
    const ids = [...updates.keys()].filter((id): id is string => typeof id === 'string');
    return { ...s, tasks: replaceById(s.tasks, ids, (t) => {
      const u = updates.get(t.id) as Rec;
      return { ...t, parentId: (u.parentId ?? null) as string | null, order: Number(u.order) };
    }) };
  },
  'task.setHome': (s, op) => ({ ...s, tasks: taskById(s.tasks, op.id, (t) => ({ ...t, listId: String(op.listId) })) }),
  'task.tombstoneSubtree': (s, op, now) => {
    const ids = subtreeIds(s.tasks, String(op.rootId));
    return { ...s, tasks: s.tasks.map((t) => (ids.has(t.id) && t.deletedAt === null ? { ...t, deletedAt: now } : t)) };
  },
  'task.untombstoneSubtree': (s, op) => {
    const ids = subtreeIds(s.tasks, String(op.rootId));
    return { ...s, tasks: s.tasks.map((t) => (ids.has(t.id) && t.deletedAt !== null && t.deletedAt === op.stamp ? { ...t, deletedAt: null } : t)) };
  },
  'task.setLists': setLists,
  'task.reorderInList': (s, op) => {
    // A long list's every link is tested: no pair arrays, one lookup each.
    const at = new Map<string, number>();
    strings(op.ids).forEach((id, i) => at.set(id, i));
    const reordered = (m: Membership) => {
      const order = at.get(m.taskId);
      return order === undefined || order === m.order ? m : { ...m, order };
    };
    return { ...s, memberships: changedInList(s.memberships, String(op.listId), reordered) };
  },
  'membership.remove': (s, op) => ({ ...s, memberships: s.memberships.filter((m) => m.taskId !== op.taskId || m.listId !== op.listId) }),
  'list.update': (s, op) => ({ ...s, lists: mapById(s.lists, op.id, (r) => ({ ...r, ...asRecord(op.patch) })) }),
  'project.update': (s, op) => ({ ...s, projects: mapById(s.projects, op.id, (r) => ({ ...r, ...asRecord(op.patch) })) }),
  'list.tombstone': (s, op, now) => ({
    ...s,
    lists: mapById(s.lists, op.id, (r) => ({ ...r, deletedAt: now })),
    listProjects: s.listProjects.filter((l) => l.listId !== op.id),
  }),
  'project.tombstone': (s, op, now) => ({
    ...s,
    projects: mapById(s.projects, op.id, (r) => ({ ...r, deletedAt: now })),
    listProjects: s.listProjects.filter((l) => l.projectId !== op.id),
  }),
  'list.untombstone': (s, op) => ({ ...s, lists: mapById(s.lists, op.id, (r) => (r.deletedAt !== null && r.deletedAt === op.stamp ? { ...r, deletedAt: null } : r)) }),
  'list.reorder': (s, op) => ({ ...s, lists: reorder(s.lists, strings(op.ids)) }),
  'project.reorder': (s, op) => ({ ...s, projects: reorder(s.projects, strings(op.ids)) }),
  'listProject.set': (s, op) => {
    const links: ListProject[] = strings(op.projectIds).map((projectId) => ({ listId: String(op.listId), projectId }));
    return { ...s, listProjects: [...s.listProjects.filter((l) => l.listId !== op.listId), ...links] };
  },
  'listProject.add': (s, op) =>
    s.listProjects.some((l) => l.listId === op.listId && l.projectId === op.projectId) ? s
      : { ...s, listProjects: [...s.listProjects, { listId: String(op.listId), projectId: String(op.projectId) }] },
  'listProject.remove': (s, op) => ({ ...s, listProjects: s.listProjects.filter((l) => l.listId !== op.listId || l.projectId !== op.projectId) }),
  'tag.insert': (s, op) => {
    const row = asRecord(op.row);
    if (!row || s.tags.some((t) => t.id === row.id)) return s;
    const tag = { isSample: false, extra: null, updatedAt: null, deletedAt: null, ...row } as DataSnapshot['tags'][number];
    return { ...s, tags: [...s.tags, tag] };
  },
  'tag.untombstone': (s, op) => ({ ...s, tags: mapById(s.tags, op.id, (t) => (t.deletedAt !== null ? { ...t, deletedAt: null } : t)) }),
  // Links are checked for loops against the snapshot, so a link still committing must already count.
  'dependency.link': (s, op, now) => {
    const row = asRecord(op.row);
    const links = s.dependencies ?? [];
    if (!row || links.some((d) => d.id === row.id)) return s;
    const link = { createdAt: now, updatedAt: now, deletedAt: null, ...row } as NonNullable<DataSnapshot['dependencies']>[number];
    return { ...s, dependencies: [...links, link] };
  },
  'dependency.tombstone': (s, op) => (s.dependencies ? { ...s, dependencies: s.dependencies.filter((d) => d.id !== op.id) } : s),
};

function applyPatch(s: DataSnapshot, p: RecordPatch): DataSnapshot {
  if (typeof p.id !== 'string' || !asRecord(p.patch)) return s;
  switch (p.entity) {
    case 'task': return { ...s, tasks: taskById(s.tasks, p.id, (r) => ({ ...r, ...p.patch })) };
    case 'list': return { ...s, lists: mapById(s.lists, p.id, (r) => ({ ...r, ...p.patch })) };
    case 'project': return { ...s, projects: mapById(s.projects, p.id, (r) => ({ ...r, ...p.patch })) };
    default: return s;
  }
}

/**
 * Task field patches in a row, merged per task in order and laid on in one
 * copy of the tasks: a bulk change of many tasks copies the array once.
 */
function patchTasks(s: DataSnapshot, run: readonly (Rec | null)[], idOf: (at: number) => unknown): DataSnapshot {
  if (run.length === 1) return { ...s, tasks: taskById(s.tasks, idOf(0), (t) => ({ ...t, ...run[0] })) };
  const merged = new Map<string, Rec>();
  run.forEach((patch, at) => {
    const id = idOf(at);
    if (typeof id === 'string') merged.set(id, Object.assign(merged.get(id) ?? {}, patch));
  });
  return merged.size === 0 ? s : { ...s, tasks: replaceById(s.tasks, merged.keys(), (t) => ({ ...t, ...merged.get(t.id) })) };
}

function applyPatches(snapshot: DataSnapshot, patches: readonly RecordPatch[]): DataSnapshot {
  const tasks = patches.filter((p) => p.entity === 'task' && typeof p.id === 'string' && asRecord(p.patch));
  const s = patches.filter((p) => p.entity !== 'task').reduce(applyPatch, snapshot);
  return tasks.length === 0 ? s : patchTasks(s, tasks.map((p) => p.patch as Rec), (at) => tasks[at].id);
}

/** The snapshot with a command's patches and then its writes applied; unknown kinds show after the reload. */
export function applyOptimistic(
  snapshot: DataSnapshot,
  patches: readonly RecordPatch[],
  writes: readonly WriteOp[],
  now: string,
): DataSnapshot {
  let s = applyPatches(snapshot, patches);
  const ops = writes as readonly Op[];
  for (let at = 0; at < ops.length; at += 1) {
    if (ops[at].kind === 'task.update') {
      // Task updates side by side go in together.
      let end = at + 1;
      while (end < ops.length && ops[end].kind === 'task.update') end += 1;
      const run = ops.slice(at, end);
      s = patchTasks(s, run.map((op) => asRecord(op.patch)), (k) => run[k].id);
      at = end - 1;
      continue;
    }
    const effect = Object.hasOwn(effects, ops[at].kind) ? effects[ops[at].kind] : undefined;
    if (effect) s = effect(s, ops[at], now);
  }
  return s;
}

export interface PendingLayer {
  readonly patches: readonly RecordPatch[];
  readonly writes: readonly WriteOp[];
  readonly now: string;
}

export const typedKey = (entity: string, entityId: string, field: string) => `${entity}:${entityId}:${field}`;

/** Lays typed values over the rows they belong to, so text the user typed stays on screen. */
export function withTypedOverlay(snapshot: DataSnapshot, typed: ReadonlyMap<string, TypedEntry>): DataSnapshot {
  if (typed.size === 0) return snapshot;
  const fieldsOf = (entity: string) => {
    const fields = new Map<string, Record<string, unknown>>();
    for (const entry of typed.values()) {
      if (entry.entity !== entity) continue;
      fields.set(entry.entityId, { ...fields.get(entry.entityId), [entry.field]: entry.value });
    }
    return fields;
  };
  const overTasks = (rows: readonly Task[]): readonly Task[] => {
    const fields = fieldsOf('task');
    return fields.size === 0 ? rows : replaceById(rows, fields.keys(), (row) => ({ ...row, ...fields.get(row.id) }));
  };
  const over = <T extends { id: string }>(entity: string, rows: readonly T[]): readonly T[] => {
    const fields = fieldsOf(entity);
    if (fields.size === 0) return rows;
    let out: T[] | null = null;
    for (let at = 0; at < rows.length; at += 1) {
      const values = fields.get(rows[at].id);
      if (values === undefined) continue;
      out ??= rows.slice();
      out[at] = { ...rows[at], ...values };
    }
    return out ?? rows;
  };
  return {
    ...snapshot,
    tasks: overTasks(snapshot.tasks),
    lists: over('list', snapshot.lists),
    projects: over('project', snapshot.projects),
  };
}
