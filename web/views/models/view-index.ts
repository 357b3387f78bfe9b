// Per-list facts of one read model at one moment, and the small memoised
// queries every view shares: navigation counts, a list's tasks, the lists
// offered in pickers, a task's access.
import { accessOf, type TaskVisibility } from '../../core/access/access';
import { roleOfList, type ShareRole } from '../../core/access/share-index';
import { toEpochMs, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import type { Task } from '../../core/records/records';
import { countsByListAndAll, taskCountsOf, type CountedRoot, type TaskCounts } from '../../core/task-list';
import { isLive } from '../../core/tasks/live';
import { sameRowsAs } from '../../commands/read-model/row-lineage';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { colourSlot, type ColourSlot } from './colour-slot';
import { tasksOfRows } from './visible-tasks';

export type ListFacts = TaskCounts;
export type ViewIndex = ReadonlyMap<string, ListFacts>;
export type ViewTime = { readonly now: InstantInput; readonly zone?: ZoneFn };

const zoneNumbers = new WeakMap<ZoneFn, number>();
let nextZoneNumber = 1;

/** The instant and the zone function's number: equal zones share a key within a window. */
export function timeKeyOf({ now, zone }: ViewTime): string {
  let n = 0;
  if (zone !== undefined) {
    n = zoneNumbers.get(zone) ?? nextZoneNumber++;
    zoneNumbers.set(zone, n);
  }
  return `${toEpochMs(now)}|${n}`;
}

/** A cache per model object (held weakly) and string key: a refreshed model never sees stale answers. */
export function memoPerModel<V>() {
  const cache = new WeakMap<WorkspaceModel, Map<string, V>>();
  return (model: WorkspaceModel, key: string, compute: () => V): V => {
    let entries = cache.get(model);
    if (entries === undefined) cache.set(model, (entries = new Map()));
    if (entries.has(key)) return entries.get(key) as V;
    const value = compute();
    entries.set(key, value);
    return value;
  };
}

// Both follow the visible rows alone, so a model that kept its rows (a reorder of a list) keeps them too.
const visibleTaskCache = new WeakMap<readonly TaskRow[], readonly Task[]>();

/** The visible tasks as one array, stable per model so the tree rules can index it once. */
export function visibleTasks(model: WorkspaceModel): readonly Task[] {
  let tasks = visibleTaskCache.get(model.tasks);
  if (tasks === undefined) visibleTaskCache.set(model.tasks, (tasks = tasksOfRows(model.tasks)));
  return tasks;
}

const rowCache = new WeakMap<readonly TaskRow[], Map<string, TaskRow>>();

// By id the order does not matter: a permuted array of the same rows (a reorder) keeps the map.
export function rowsById(model: WorkspaceModel): ReadonlyMap<string, TaskRow> {
  const same = sameRowsAs(model.tasks);
  let rows = rowCache.get(same);
  if (rows === undefined) rowCache.set(same, (rows = new Map(same.map((r) => [r.task.id, r]))));
  return rows;
}

/**
 * A cache of counts: they follow the visible rows as a set (not their
 * order), the lists and the projects, and the clock to the minute.
 */
function memoPerRows<V>() {
  type Slot = { lists: WorkspaceModel['lists']; projects: WorkspaceModel['projects']; entries: Map<string, V> };
  const cache = new WeakMap<readonly TaskRow[], Slot>();
  return (model: WorkspaceModel, time: ViewTime, key: string, compute: () => V): V => {
    const rows = sameRowsAs(model.tasks);
    let slot = cache.get(rows);
    if (slot === undefined || slot.lists !== model.lists || slot.projects !== model.projects) {
      slot = { lists: model.lists, projects: model.projects, entries: new Map() };
      cache.set(rows, slot);
    }
    const full = `${countTimeKeyOf(time)}|${key}`;
    if (slot.entries.has(full)) return slot.entries.get(full) as V;
    const value = compute();
    slot.entries.set(full, value);
    return value;
  };
}

/**
 * Due states change only at whole minutes (due times and zone offsets are
 * whole minutes), so every instant strictly inside one minute gives the
 * same counts; an instant on the minute keeps a key of its own.
 */
function countTimeKeyOf(time: ViewTime): string {
  const ms = toEpochMs(time.now);
  const [, zone] = timeKeyOf(time).split('|');
  return ms % 60_000 === 0 ? `${ms}|${zone}` : `m${Math.floor(ms / 60_000)}|${zone}`;
}

const countsMemo = memoPerRows<ReturnType<typeof countsByListAndAll>>();

/**
 * Every shown list's counts and those of all top-level tasks, from one walk.
 * A list counts the live tasks without a parent that it holds; the whole
 * counts each live task that is its own root.
 */
function listAndAllCounts(model: WorkspaceModel, time: ViewTime) {
  return countsMemo(model, time, '', () => {
    const listIds = model.lists.filter((l) => !l.hidden).map((l) => l.list.id);
    // Top-level tasks first: a task that is its own root under a shown parent is then counted with that parent.
    const topLevel: CountedRoot[] = [];
    const ownRoots: CountedRoot[] = [];
    for (const r of model.tasks) {
      const t = r.task;
      const inAll = r.rootId === t.id;
      if (!isLive(t)) continue;
      if (t.parentId === null || t.parentId === undefined) topLevel.push({ id: t.id, lists: r.listIds, inAll });
      else if (inAll) ownRoots.push({ id: t.id, lists: [], inAll });
    }
    return countsByListAndAll(visibleTasks(model), listIds, [...topLevel, ...ownRoots], time);
  });
}

function createViewIndex(model: WorkspaceModel, time: ViewTime): ViewIndex {
  const known = new Set(model.lists.filter((l) => !l.hidden).map((l) => l.list.id));
  let all: ReadonlyMap<string, ListFacts> | null = null;
  const computeAll = () => (all ??= listAndAllCounts(model, time).byList);
  const index: ViewIndex = {
    get: (id) => (known.has(id) ? computeAll().get(id) : undefined),
    has: (id) => known.has(id),
    get size() {
      return computeAll().size;
    },
    forEach: (fn, thisArg?: unknown) => computeAll().forEach((v, k) => fn.call(thisArg, v, k, index)),
    entries: () => computeAll().entries(),
    keys: () => computeAll().keys(),
    values: () => computeAll().values(),
    [Symbol.iterator]: () => computeAll()[Symbol.iterator](),
  };
  return index;
}

const indexMemo = memoPerRows<ViewIndex>();

export function viewIndex(model: WorkspaceModel, time: ViewTime): ViewIndex {
  return indexMemo(model, time, '', () => createViewIndex(model, time));
}

/** List ids of a project that the session shows. */
function projectListIds(model: WorkspaceModel, projectId: string): Set<string> {
  return new Set(model.projects.find((p) => p.project.id === projectId)?.listIds ?? []);
}

const rootsMemo = memoPerRows<ListFacts>();

/** Facts over every visible top-level task, or those of one project's lists. */
export function scopedRootTasks(model: WorkspaceModel, time: ViewTime, projectId: string | null): ListFacts {
  if (projectId === null) return listAndAllCounts(model, time).all;
  return rootsMemo(model, time, projectId, () => {
    const lists = projectListIds(model, projectId);
    const roots = model.tasks
      .filter((r) => r.rootId === r.task.id && r.listIds.some((id) => lists.has(id)))
      .map((r) => r.task);
    return taskCountsOf(roots, visibleTasks(model), time);
  });
}

export type NavEntry = {
  readonly kind: 'project' | 'list';
  readonly id: string;
  readonly name: string;
  readonly slot: ColourSlot;
  readonly locked: boolean;
  readonly openCount?: number;
  readonly overdueCount?: number;
};

const navMemo = memoPerModel<{ projects: NavEntry[]; lists: NavEntry[] }>();

export function navCounts(model: WorkspaceModel, time: ViewTime): { projects: NavEntry[]; lists: NavEntry[] } {
  return navMemo(model, timeKeyOf(time), () => {
    const index = viewIndex(model, time);
    const counts = (facts: ListFacts | undefined) =>
      facts === undefined ? {} : { openCount: facts.open, overdueCount: facts.overdue };
    const projects = model.projects.map((p): NavEntry => ({
      kind: 'project',
      id: p.project.id,
      name: p.project.name,
      slot: colourSlot(p.project.color),
      locked: p.locked,
      ...(p.hidden ? {} : counts(scopedRootTasks(model, time, p.project.id))),
    }));
    const lists = model.lists
      .filter((l) => !l.unlisted)
      .map((l): NavEntry => ({
        kind: 'list',
        id: l.list.id,
        name: l.list.title,
        slot: colourSlot(l.list.color),
        locked: l.lock === 'locked',
        ...(l.hidden ? {} : counts(index.get(l.list.id))),
      }));
    return { projects, lists };
  });
}

// Keyed on the rows and the lists it reads, so a reorder (a new model over the same rows) keeps it.
const listTaskCache = new WeakMap<readonly TaskRow[], { lists: WorkspaceModel['lists']; byList: Map<string, readonly TaskRow[]> }>();
const NO_ROWS: readonly TaskRow[] = Object.freeze([]);

/** Rows whose root lists the list among its home lists; none for a hidden or unknown list. */
export function listTasks(model: WorkspaceModel, listId: string): readonly TaskRow[] {
  let slot = listTaskCache.get(model.tasks);
  if (slot === undefined || slot.lists !== model.lists) listTaskCache.set(model.tasks, (slot = { lists: model.lists, byList: new Map() }));
  let rows = slot.byList.get(listId);
  if (rows === undefined) {
    const entry = model.lists.find((l) => l.list.id === listId);
    rows = entry === undefined || entry.hidden ? NO_ROWS : model.tasks.filter((r) => r.listIds.includes(listId));
    slot.byList.set(listId, rows);
  }
  return rows;
}

export type PickableList = { readonly id: string; readonly name: string; readonly slot: ColourSlot; readonly access: ShareRole };

const pickableMemo = memoPerModel<readonly PickableList[]>();

export function pickableLists(model: WorkspaceModel): readonly PickableList[] {
  return pickableMemo(model, '', () =>
    model.lists
      .filter((l) => !l.hidden && !l.unlisted)
      .map((l) => ({
        id: l.list.id,
        name: l.list.title,
        slot: colourSlot(l.list.color),
        access: roleOfList(l.list.id, model.access.shares),
      })),
  );
}

export function taskAccess(
  model: WorkspaceModel,
  taskId: string,
): { access: ShareRole; visibility: TaskVisibility; row: TaskRow | null } {
  return accessOf(model.access, taskId);
}

export { taskLabel, type TaskLabel } from '../../app/reminders/reminder-tasks';
