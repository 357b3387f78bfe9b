// The model every view reads: the read base's rows with the device's locks
// and shares, seen through the access rules and the session's lock state.
import { computeAccess, listsByTask, type AccessResult, type AccessRow } from '../../core/access/access';
import { listLockState, type ListLockState, type LockRow } from '../../core/access/lock-sets';
import type { ShareRow } from '../../core/access/share-index';
import type { List, ListProject, Membership, Project, Task } from '../../core/records/records';

export type ReadModelRaw = {
  /** Live lists, in store order. */
  readonly lists: readonly List[];
  /** Live projects, in store order. */
  readonly projects: readonly Project[];
  readonly listProjects: readonly ListProject[];
  /** Live tasks. */
  readonly tasks: readonly Task[];
  /** Tasks with a tombstone. */
  readonly deletedTasks: readonly Task[];
  readonly memberships: readonly Membership[];
  /** The device's own lock rows. */
  readonly locks: readonly LockRow[];
  readonly shares: readonly ShareRow[];
};

export const emptyRaw: ReadModelRaw = Object.freeze({
  lists: [],
  projects: [],
  listProjects: [],
  tasks: [],
  deletedTasks: [],
  memberships: [],
  locks: [],
  shares: [],
});

export type SessionFlags = { readonly hasPin: boolean; readonly unlocked: boolean };

export type TaskRow = AccessRow<Task>;

export type ListEntry = {
  readonly list: List;
  readonly lock: ListLockState;
  /** The session is locked and the list carries a lock. */
  readonly hidden: boolean;
  /** Hidden because its project is locked: left out of the list tree. */
  readonly unlisted: boolean;
  /** Its projects in link order. */
  readonly projectIds: readonly string[];
};

export type ProjectEntry = {
  readonly project: Project;
  readonly locked: boolean;
  readonly hidden: boolean;
  /** Its lists that exist and are not hidden, in list order; none while it is hidden. */
  readonly listIds: readonly string[];
};

export type WorkspaceModel = {
  readonly access: AccessResult<Task>;
  /** The visible task rows, in task order. */
  readonly tasks: readonly TaskRow[];
  readonly lists: readonly ListEntry[];
  readonly projects: readonly ProjectEntry[];
  /** list id → task id → membership order, for visible root tasks of lists that are shown. */
  readonly taskOrderByList: ReadonlyMap<string, ReadonlyMap<string, number>>;
  /** The lists of each root task with memberships, hidden ones included. */
  readonly rootListIds: ReadonlyMap<string, readonly string[]>;
  /** Tasks under a root in an effectively locked list: never sent to the assistant. */
  readonly aiExcludedTasks: ReadonlySet<string>;
  readonly hasPin: boolean;
  readonly unlocked: boolean;
};

function groupBy<T>(items: readonly T[], keyOf: (item: T) => string, valueOf: (item: T) => string): Map<string, string[]> {
  const out = new Map<string, string[]>();
  for (const item of items) {
    const key = keyOf(item);
    const values = out.get(key);
    if (values === undefined) out.set(key, [valueOf(item)]);
    else if (!values.includes(valueOf(item))) values.push(valueOf(item));
  }
  return out;
}

function listEntries(raw: ReadModelRaw, access: AccessResult<Task>, unlocked: boolean): ListEntry[] {
  const projectsOf = groupBy(raw.listProjects, (l) => l.listId, (l) => l.projectId);
  return raw.lists.map((list) => {
    const lock = listLockState(list.id, access.locks);
    return {
      list,
      lock,
      hidden: !unlocked && lock !== 'none',
      unlisted: !unlocked && lock === 'inLockedProject',
      projectIds: projectsOf.get(list.id) ?? [],
    };
  });
}

function projectEntries(raw: ReadModelRaw, lists: readonly ListEntry[], access: AccessResult<Task>, unlocked: boolean) {
  const shown = new Set(lists.filter((l) => !l.hidden).map((l) => l.list.id));
  const position = new Map(lists.map((l, at) => [l.list.id, at]));
  const listsOf = groupBy(raw.listProjects, (l) => l.projectId, (l) => l.listId);
  return raw.projects.map((project): ProjectEntry => {
    const locked = access.locks.lockedProjects.has(project.id);
    const hidden = !unlocked && locked;
    const listIds = hidden
      ? []
      : (listsOf.get(project.id) ?? [])
          .filter((id) => shown.has(id))
          .sort((a, b) => (position.get(a) ?? 0) - (position.get(b) ?? 0));
    return { project, locked, hidden, listIds };
  });
}

function taskOrderByList(raw: ReadModelRaw, access: AccessResult<Task>, lists: readonly ListEntry[]) {
  const shown = new Set(lists.filter((l) => !l.hidden).map((l) => l.list.id));
  const out = new Map<string, Map<string, number>>();
  for (const { taskId, listId, order } of raw.memberships) {
    // The small set first: a hidden list's links need no look-up of their row.
    if (!shown.has(listId)) continue;
    const row = access.rows.get(taskId);
    if (row === undefined || row.visibility !== 'visible' || row.rootId !== taskId || !row.listIds.includes(listId)) continue;
    let orders = out.get(listId);
    if (orders === undefined) out.set(listId, (orders = new Map()));
    orders.set(taskId, order);
  }
  return out;
}

// Locked roots are judged on every lock, not only while the session is
// locked: the assistant must not see them even after an unlock.
function aiExcluded(raw: ReadModelRaw, access: AccessResult<Task>): Set<string> {
  const { effective } = access.locks;
  const out = new Set<string>();
  if (effective.size === 0) return out;
  const lockedRoots = new Set<string>();
  for (const m of raw.memberships) if (effective.has(m.listId)) lockedRoots.add(m.taskId);
  // One walk of the rows: a root is judged where it stands, the others once every root is known.
  const below: AccessRow<Task>[] = [];
  for (const row of access.rows.values()) {
    const id = row.task.id;
    if (row.rootId !== id) below.push(row);
    else if (effective.has(row.task.listId) || lockedRoots.has(id)) {
      lockedRoots.add(id);
      out.add(id);
    }
  }
  for (const row of below) if (lockedRoots.has(row.rootId)) out.add(row.task.id);
  return out;
}

export function buildWorkspaceModel(raw: ReadModelRaw, session: SessionFlags): WorkspaceModel {
  const { hasPin, unlocked } = session;
  // One grouping serves the rows' lists and `rootListIds`: neither changes an array in place.
  const rootListIds = listsByTask(raw.memberships);
  const access = computeAccess({
    tasks: raw.tasks,
    moreTasks: raw.deletedTasks,
    memberships: raw.memberships,
    listProjects: raw.listProjects,
    locks: raw.locks,
    shares: raw.shares,
    hasPin,
    unlocked,
    listsByTask: rootListIds,
  });
  const lists = listEntries(raw, access, unlocked);
  return {
    access,
    tasks: access.visible,
    lists,
    projects: projectEntries(raw, lists, access, unlocked),
    taskOrderByList: taskOrderByList(raw, access, lists),
    rootListIds,
    aiExcludedTasks: aiExcluded(raw, access),
    hasPin,
    unlocked,
  };
}
