// What the user may do with each task and whether it may be shown, from shares, app locks and tombstones.
import { lockSetsOf, type ListProjectLink, type LockRow, type LockSets } from './lock-sets';
import { roleOfList, shareIndexOf, type ShareIndex, type ShareRole, type ShareRow } from './share-index';

export type TaskVisibility = 'deleted' | 'noAccess' | 'locked' | 'visible';

/** The task fields these rules read; deleted tasks belong in the input too. */
export type AccessTask = {
  readonly id: string;
  readonly parentId?: string | null;
  /** The home list. */
  readonly listId: string;
  readonly deletedAt?: string | null;
};

export type AccessMembership = { readonly taskId: string; readonly listId: string };

export type AccessInput<T extends AccessTask = AccessTask> = {
  readonly tasks: readonly T[];
  readonly memberships: readonly AccessMembership[];
  readonly listProjects: readonly ListProjectLink[];
  readonly locks: readonly LockRow[];
  readonly shares: readonly ShareRow[];
  readonly hasPin: boolean;
  readonly unlocked: boolean;
  /** More tasks read after `tasks` (the tombstoned ones, kept apart by the caller), so they need no joined copy. */
  readonly moreTasks?: readonly T[];
  /** The memberships' lists by task, when the caller has grouped them already (`listsByTask`). */
  readonly listsByTask?: ReadonlyMap<string, readonly string[]>;
};

export type AccessRow<T extends AccessTask = AccessTask> = {
  readonly task: T;
  readonly rootId: string;
  readonly access: ShareRole;
  readonly visibility: TaskVisibility;
  /** The lists the task is shown in; locked ones are left out while the app is locked. */
  readonly listIds: readonly string[];
};

export type AccessResult<T extends AccessTask = AccessTask> = {
  readonly rows: ReadonlyMap<string, AccessRow<T>>;
  /** Visible rows in task order. */
  readonly visible: readonly AccessRow<T>[];
  readonly locks: LockSets;
  readonly shares: ShareIndex;
  readonly unlocked: boolean;
};

export type TaskFacts = {
  /** The home list of the task's root. */
  readonly homeListId: string;
  /** The lists of the task's root. */
  readonly listIds: readonly string[];
  /** Set on the task itself or on an ancestor. */
  readonly deleted: boolean;
};

export type AccessScope = { readonly locks: LockSets; readonly shares: ShareIndex; readonly unlocked: boolean };

const isDeleted = (task: AccessTask): boolean => task.deletedAt !== null && task.deletedAt !== undefined;

/** Every id is in the set; none for no ids. */
function allIn(ids: readonly string[], set: ReadonlySet<string>): boolean {
  if (ids.length === 0 || set.size === 0) return false;
  for (const id of ids) if (!set.has(id)) return false;
  return true;
}

function noneIn(ids: readonly string[], set: ReadonlySet<string>): boolean {
  for (const id of ids) if (set.has(id)) return false;
  return true;
}

function visibilityOf(deleted: boolean, listIds: readonly string[], scope: AccessScope): TaskVisibility {
  if (deleted) return 'deleted';
  if (allIn(listIds, scope.shares.endedLists)) return 'noAccess';
  if (!scope.unlocked && allIn(listIds, scope.locks.effective)) return 'locked';
  return 'visible';
}

export function taskAccess(facts: TaskFacts, scope: AccessScope): { access: ShareRole; visibility: TaskVisibility } {
  return { access: roleOfList(facts.homeListId, scope.shares), visibility: visibilityOf(facts.deleted, facts.listIds, scope) };
}

/** Finds a task by id: a map of tasks, or the access rows' tasks while they are built. */
export type TaskLookup<T> = { get(id: string): T | undefined };

/** Climbs parent links while the parent is known; a repeated task ends the climb, so a cycle cannot loop. */
export function rootOf<T extends AccessTask>(task: T, byId: TaskLookup<T>): { root: T; deleted: boolean } {
  const first = task.parentId === null || task.parentId === undefined ? undefined : byId.get(task.parentId);
  // Most tasks are roots or a root's children: no set of seen ids for them.
  if (first === undefined || first.id === task.id) return { root: task, deleted: isDeleted(task) };
  const above = first.parentId === null || first.parentId === undefined ? undefined : byId.get(first.parentId);
  if (above === undefined || above.id === task.id || above.id === first.id) return { root: first, deleted: isDeleted(task) || isDeleted(first) };
  const seen = new Set<string>([task.id]);
  let root = task;
  let deleted = isDeleted(task);
  for (;;) {
    const parentId = root.parentId;
    const parent = parentId === null || parentId === undefined ? undefined : byId.get(parentId);
    if (parent === undefined || seen.has(parent.id)) return { root, deleted };
    seen.add(parent.id);
    root = parent;
    if (isDeleted(parent)) deleted = true;
  }
}

/** The lists of each task with memberships, each once, in membership order. */
export function listsByTask(memberships: readonly AccessMembership[]): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const { taskId, listId } of memberships) {
    const lists = out.get(taskId);
    if (lists === undefined) out.set(taskId, [listId]);
    else if (!lists.includes(listId)) lists.push(listId);
  }
  return out;
}

type BuiltRow<T extends AccessTask> = { -readonly [K in keyof AccessRow<T>]: AccessRow<T>[K] };

const noLists: readonly string[] = [];

/**
 * A row for every task, in task order, the first record of a repeated id
 * held; the rest of each row is filled once every task can be found, so one
 * map serves both the climb to the root and the result.
 */
function rowsOf<T extends AccessTask>(tasks: readonly T[], more: readonly T[]): Map<string, BuiltRow<T>> {
  const rows = new Map<string, BuiltRow<T>>();
  const add = (task: T) => rows.set(task.id, { task, rootId: task.id, access: 'owner', visibility: 'visible', listIds: noLists });
  for (const task of tasks) add(task);
  for (const task of more) add(task);
  if (rows.size === tasks.length + more.length) return rows;
  // A repeated id (rare): again, so each id keeps its first record and its first place.
  rows.clear();
  for (const task of tasks) if (!rows.has(task.id)) add(task);
  for (const task of more) if (!rows.has(task.id)) add(task);
  return rows;
}

// At 100,000 tasks the time goes to the maps and the collector, not to the
// rules: one map of rows, one grouping of memberships, nothing per task but
// its row.
export function computeAccess<T extends AccessTask>(input: AccessInput<T>): AccessResult<T> {
  const locks = lockSetsOf(input.hasPin, input.locks, input.listProjects);
  const shares = shareIndexOf(input.shares, input.listProjects);
  const { unlocked } = input;
  const rows = rowsOf(input.tasks, input.moreTasks ?? []);
  const byId: TaskLookup<T> = { get: (id) => rows.get(id)?.task };
  const listsOf = input.listsByTask ?? listsByTask(input.memberships);
  const scope: AccessScope = { locks, shares, unlocked };
  const { effective } = locks;
  const roles = new Map<string, ShareRole>();
  const visible: AccessRow<T>[] = [];
  for (const row of rows.values()) {
    const { root, deleted } = rootOf(row.task, byId);
    const lists = listsOf.get(root.id) ?? [root.listId];
    // The role hangs on the home list only: asked once a list.
    let access = roles.get(root.listId);
    if (access === undefined) roles.set(root.listId, (access = roleOfList(root.listId, shares)));
    row.rootId = root.id;
    row.access = access;
    row.visibility = visibilityOf(deleted, lists, scope);
    row.listIds = unlocked || effective.size === 0 || noneIn(lists, effective) ? lists : lists.filter((id) => !effective.has(id));
    if (row.visibility === 'visible') visible.push(row);
  }
  return { rows, visible, locks, shares, unlocked };
}

/** An unknown task reads as out of reach; the row comes only with a visible task. */
export function accessOf<T extends AccessTask>(
  result: AccessResult<T>,
  taskId: string,
): { access: ShareRole; visibility: TaskVisibility; row: AccessRow<T> | null } {
  const row = result.rows.get(taskId);
  if (row === undefined) return { access: 'viewer', visibility: 'noAccess', row: null };
  return { access: row.access, visibility: row.visibility, row: row.visibility === 'visible' ? row : null };
}

export type WriteCheck = { readonly ok: true } | { readonly ok: false; readonly reason: 'readOnly'; readonly key: 'save.readOnlyNow' };

export function canWrite(role: ShareRole): WriteCheck {
  return role === 'owner' || role === 'editor' ? { ok: true } : { ok: false, reason: 'readOnly', key: 'save.readOnlyNow' };
}
