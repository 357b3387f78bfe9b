// The in-memory data snapshot that commands read, and which parts of it a
// commit must read again.
import type { Dependency, List, ListProject, Membership, Project, Tag, Task, Template } from '../core/records/records';
import { appendLinks, linksOfTask } from '../core/tasks/link-index';
import { outlineOrder } from '../core/tasks/outline-order';
import { outlineOrderAfterMove } from '../core/tasks/outline-window';
import { highestSiblingOrder } from '../core/tasks/placement-index';
import { keepUnchanged } from './read-model/keep-unchanged';
import { mergeLinks, mergeTasksById } from './read-model/merge-tasks';
import type { Repos, WriteOp } from './store-shapes';

export interface DataSnapshot {
  readonly tasks: readonly Task[];
  readonly memberships: readonly Membership[];
  readonly lists: readonly List[];
  readonly projects: readonly Project[];
  readonly listProjects: readonly ListProject[];
  readonly tags: readonly Tag[];
  /** Live templates; absent where the store has no template reader. */
  readonly templates?: readonly Template[];
  /** Live task dependencies; absent where the store has no dependency reader. */
  readonly dependencies?: readonly Dependency[];
}

export type SnapshotPart = keyof DataSnapshot;

export const snapshotParts: readonly SnapshotPart[] = Object.freeze([
  'tasks', 'memberships', 'lists', 'projects', 'listProjects', 'tags', 'templates', 'dependencies',
]);

export const emptySnapshot: DataSnapshot = Object.freeze({
  tasks: Object.freeze([]),
  memberships: Object.freeze([]),
  lists: Object.freeze([]),
  projects: Object.freeze([]),
  listProjects: Object.freeze([]),
  tags: Object.freeze([]),
  templates: Object.freeze([]),
  dependencies: Object.freeze([]),
});

export interface ReloadScope {
  readonly parts: ReadonlySet<SnapshotPart>;
  /** Null reads every task. */
  readonly taskIds: ReadonlySet<string> | null;
  /** When given, only the memberships of these lists and of `taskIds` are read again. */
  readonly listIds?: ReadonlySet<string>;
  /** With `listIds`: their links changed only at these tasks' (and `taskIds`'), so only those links are read. */
  readonly linkTaskIds?: ReadonlySet<string>;
}

export const fullScope: ReloadScope = Object.freeze({ parts: new Set(snapshotParts), taskIds: null });

const partsOfEntity: Readonly<Record<string, readonly SnapshotPart[]>> = {
  task: ['tasks', 'memberships'],
  task_list: ['memberships'],
  task_tag: ['tasks'],
  taskTag: ['tasks'],
  tag: ['tasks', 'tags'],
  list: ['lists', 'listProjects'],
  project: ['projects', 'listProjects'],
  list_project: ['listProjects'],
  listProject: ['listProjects'],
  membership: ['memberships', 'tasks'],
  version: ['tasks', 'memberships', 'tags'],
  template: ['templates'],
  dependency: ['dependencies'],
  task_dependency: ['dependencies'],
  restore: snapshotParts,
};

const entitiesWithoutParts = new Set([
  'comment', 'attachment', 'attachmentFile', 'time_entry', 'timeEntry', 'smart_list', 'smartList', 'event', 'timer',
  'timer_state', 'lock', 'local_lock', 'reminder', 'reminder_ledger', 'deviceMeta', 'device_meta', 'pendingCommit', 'pending_commit',
]);

/** The snapshot parts a commit touching these entities must read again; unknown entities read all. */
export function snapshotPartsFor(entities: Iterable<string>): Set<SnapshotPart> {
  const parts = new Set<SnapshotPart>();
  for (const entity of entities) {
    const named = Object.hasOwn(partsOfEntity, entity) ? partsOfEntity[entity] : undefined;
    if (named) for (const p of named) parts.add(p);
    else if (!entitiesWithoutParts.has(entity)) return new Set(snapshotParts);
  }
  return parts;
}

type Op = WriteOp & Record<string, unknown>;
const asRecord = (v: unknown): Record<string, unknown> | null =>
  typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as Record<string, unknown>) : null;

function insertedRow(op: Op): Record<string, unknown> | null {
  return op.kind === 'task.insert' ? asRecord(op.row) : null;
}

const TASK_ONLY_KINDS = new Set(['taskTag.set', 'taskTag.add', 'taskTag.remove', 'tag.insert', 'event.append', 'event.coalesce']);

/** True when a commit may read back only the tasks it touched instead of whole parts. */
export function taskOnlyReload(writes: readonly WriteOp[], scopeTaskIds: readonly string[], base: DataSnapshot): boolean {
  if (scopeTaskIds.length === 0) return false;
  const inserted = new Map<string, string>();
  for (const op of writes as readonly Op[]) {
    const row = insertedRow(op);
    if (row && typeof row.id === 'string' && typeof row.listId === 'string') inserted.set(row.id, row.listId);
  }
  return (writes as readonly Op[]).every((op) => {
    if (TASK_ONLY_KINDS.has(op.kind)) return true;
    if (op.kind === 'task.update') {
      const patch = asRecord(op.patch);
      return patch !== null && !('order' in patch) && !('listId' in patch);
    }
    if (op.kind === 'task.insert') {
      const row = insertedRow(op);
      if (!row || (row.parentId ?? null) !== null || typeof row.order !== 'number') return false;
      // Last among the list's live roots, read from the index carried with the task array.
      const highest = highestSiblingOrder(base.tasks, null, String(row.listId));
      return highest === null || highest < row.order;
    }
    if (op.kind === 'task.setLists') {
      const home = typeof op.taskId === 'string' ? inserted.get(op.taskId) : undefined;
      const lists = Array.isArray(op.listIds) ? op.listIds : [];
      return home !== undefined && lists.length === 1 && lists[0] === home;
    }
    return false;
  });
}

const BY_ID_MAX = 200;

const MOVE_KINDS = new Set(['task.move', 'task.reorderInList', 'task.setHome', 'task.setLists', 'membership.remove']);

const byIdKind = (op: Op) => {
  if (TASK_ONLY_KINDS.has(op.kind) || MOVE_KINDS.has(op.kind)) return true;
  const patch = op.kind === 'task.update' ? asRecord(op.patch) : null;
  return patch !== null && !('order' in patch) && !('listId' in patch);
};

/**
 * A commit that moves tasks without creating or deleting any re-reads the
 * tasks it touched by id and the memberships of those tasks and of its
 * lists, not every task: a move costs what it changed, whatever the store's size.
 */
export function moveReload(
  writes: readonly WriteOp[],
  scope: { readonly taskIds: readonly string[]; readonly listIds: readonly string[]; readonly linkTaskIds?: readonly string[] },
  named: ReadonlySet<SnapshotPart>,
): ReloadScope | null {
  const ops = writes as readonly Op[];
  if (!ops.some((op) => MOVE_KINDS.has(op.kind)) || !ops.every(byIdKind)) return null;
  const taskIds = new Set(scope.taskIds);
  for (const op of ops) {
    if (op.kind !== 'task.move' || !Array.isArray(op.updates)) continue;
    for (const u of op.updates) if (typeof asRecord(u)?.id === 'string') taskIds.add(String(asRecord(u)?.id));
  }
  if (taskIds.size > BY_ID_MAX) return null;
  const parts = new Set(named).add('memberships');
  if (taskIds.size === 0) parts.delete('tasks');
  else parts.add('tasks');
  // The store names the links its reorders rewrote: a long list's move reads those, not the list.
  const linkTaskIds = scope.linkTaskIds && scope.linkTaskIds.length <= BY_ID_MAX ? { linkTaskIds: new Set(scope.linkTaskIds) } : {};
  return { parts, taskIds, listIds: new Set(scope.listIds), ...linkTaskIds };
}

/** The memberships that root inserts of a batch create, to patch into a by-id reload. */
export function rootInsertMemberships(writes: readonly WriteOp[]): Membership[] {
  const out: Membership[] = [];
  for (const op of writes as readonly Op[]) {
    const row = insertedRow(op);
    if (!row || (row.parentId ?? null) !== null || typeof row.order !== 'number') continue;
    const order = typeof op.listOrder === 'number' ? op.listOrder : row.order;
    out.push({ taskId: String(row.id), listId: String(row.listId), order });
  }
  return out;
}


/**
 * Reads the named parts again (deleted rows included); the rest keep the base's arrays.
 * `shown` gives the arrays a window shows (a move's paint): where a move's read-back
 * reads the same as they do, they are kept instead of being made again from the base.
 */
export async function reloadSnapshot(
  repos: Repos,
  base: DataSnapshot,
  parts: ReadonlySet<SnapshotPart>,
  taskIds: ReadonlySet<string> | null,
  listIds?: ReadonlySet<string>,
  linkTaskIds?: ReadonlySet<string>,
  shown?: () => DataSnapshot,
): Promise<DataSnapshot> {
  if (parts.size === 0) return base;
  const all = { includeDeleted: true };
  const byId = taskIds !== null && taskIds.size >= 1 && taskIds.size <= BY_ID_MAX;
  const read = <K extends SnapshotPart>(part: K, load: () => Promise<DataSnapshot[K]>) =>
    parts.has(part) ? load() : Promise.resolve(base[part]);
  // A store without these readers keeps what the base had.
  const { templates: templateRepo, dependencies: dependencyRepo } = repos;
  const { membershipsOf } = repos.tasks;
  const linkTasks = linkTaskIds ? new Set([...(taskIds ?? []), ...linkTaskIds]) : (taskIds ?? new Set<string>());
  const linkLists = linkTaskIds ? new Set<string>() : listIds;
  const narrowLinks = linkLists && membershipsOf
    ? async () => {
      const fetched = await membershipsOf([...linkTasks], [...linkLists]);
      return mergeLinks(base.memberships, fetched, linkTasks, linkLists, shown?.().memberships);
    }
    : null;
  const [tasks, memberships, lists, projects, listProjects, tags, templates, dependencies] = await Promise.all([
    read('tasks', async () =>
      byId ? mergeTasksById(base.tasks, await repos.tasks.getMany([...taskIds], all), taskIds) : repos.tasks.listAll(all)),
    read('memberships', () => (narrowLinks ? narrowLinks() : repos.tasks.memberships())),
    read('lists', () => repos.lists.list(all)),
    read('projects', () => repos.projects.list(all)),
    read('listProjects', () => repos.projects.memberships()),
    read('tags', () => repos.tags.list(all)),
    read('templates', () => (templateRepo ? templateRepo.list() : Promise.resolve(base.templates))),
    read('dependencies', () => (dependencyRepo ? dependencyRepo.list() : Promise.resolve(base.dependencies))),
  ]);
  const idOf = (row: { id: string }) => row.id;
  const linkOf = (a: string, b: string) => `${a}\u0000${b}`;
  const keep = <T extends object>(part: SnapshotPart, held: readonly T[], rows: readonly T[], keyOf: (row: T) => string) =>
    (parts.has(part) ? keepUnchanged(held, rows, keyOf) : rows);
  // Moved rows go where a full read would put them: views and the tree index read children in array order.
  // A by-id read keeps every row in place, so only the touched roots' window needs re-placing.
  const touch = { taskIds: taskIds ?? new Set<string>(), listIds: listIds ?? new Set<string>() };
  const placed = !narrowLinks ? tasks
    : byId || !parts.has('tasks') ? outlineOrderAfterMove(base.tasks, tasks, memberships, base.memberships, lists, touch, shown?.().tasks)
    : outlineOrder(tasks, memberships, lists);
  return {
    // A by-id read already keeps every other task object.
    tasks: byId || narrowLinks ? placed : keep('tasks', base.tasks, tasks, idOf),
    memberships: narrowLinks ? memberships : keep('memberships', base.memberships, memberships, (m) => linkOf(m.taskId, m.listId)),
    lists: keep('lists', base.lists, lists, idOf),
    projects: keep('projects', base.projects, projects, idOf),
    listProjects: keep('listProjects', base.listProjects, listProjects, (l) => linkOf(l.listId, l.projectId)),
    tags: keep('tags', base.tags, tags, idOf),
    templates: templates ?? emptySnapshot.templates, dependencies: dependencies ?? emptySnapshot.dependencies,
  };
}

/** Puts the given memberships in place of the same (task, list) pairs. */
export function withMemberships(snapshot: DataSnapshot, memberships: readonly Membership[]): DataSnapshot {
  if (memberships.length === 0) return snapshot;
  const key = (m: Membership) => `${m.taskId}\u0000${m.listId}`;
  const replaced = new Set(memberships.map(key));
  // New links (a creation's) are appended, which keeps the links' index.
  const held = memberships.some((m) => linksOfTask(snapshot.memberships, m.taskId).some((h) => replaced.has(key(h))));
  if (!held) return { ...snapshot, memberships: appendLinks(snapshot.memberships, memberships) };
  return { ...snapshot, memberships: [...snapshot.memberships.filter((m) => !replaced.has(key(m))), ...memberships] };
}
