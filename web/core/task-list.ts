// What a list view shows and in which order: query, quick filter, sort, done group.
import { daysBetween } from './calendar/local-date';
import { localDateOf, tryEpochMs, zoneOffsetMinutes, type InstantInput, type ZoneFn } from './calendar/zone';
import { K } from './k';
import { levelRank } from './levels';
import type { Quadrant } from './records/fields';
import { dueDateOf, dueStateOf, quadrantOf, quadrantRankOf, type CompareTitles } from './tasks/due';
import { isLive, type PriorityTask, type TreeTask } from './tasks/live';
import { treeIndexOf } from './tasks/tree';
import { foldedTaskText, foldText } from './text-fold';

export type ListTask = TreeTask & PriorityTask & { readonly notes?: string | null; readonly createdAt?: string };

export type DueFilter = 'overdue' | 'today' | 'week' | 'none';
export type QuickFilter = { readonly prio: readonly (Quadrant | 'none')[]; readonly due: readonly DueFilter[] };

export const sortModes = Object.freeze(['manual', 'due', 'priority', 'title', 'created'] as const);
export type SortMode = (typeof sortModes)[number];

export type ListViewState = {
  readonly query: string;
  readonly filter: QuickFilter;
  readonly sort: SortMode;
  readonly hideDone: boolean;
  readonly doneExpanded?: boolean;
};

export type DoneGroupState = 'none' | 'hidden' | 'collapsed' | 'expanded';

export type ListContext = { readonly now: InstantInput; readonly zone?: ZoneFn; readonly compareTitles: CompareTitles };

export type TaskListModel<T> = {
  readonly open: readonly T[];
  readonly done: readonly T[];
  readonly state: DoneGroupState;
  /** Every task shown because of the query (matches, their ancestors and descendants), or null without a query. */
  readonly shown: ReadonlySet<string> | null;
  readonly hiddenCount: number;
  readonly reorderable: boolean;
};

export function hasQuickFilter(filter: QuickFilter): boolean {
  return filter.prio.length > 0 || filter.due.length > 0;
}

export function isSortMode(value: unknown): value is SortMode {
  return typeof value === 'string' && (sortModes as readonly string[]).includes(value);
}

type Family<T> = { readonly byId: ReadonlyMap<string, T>; readonly children: ReadonlyMap<string | null, readonly T[]> };

// Arrays are never mutated once read, so the family of one pair of arrays stays right.
const families = new WeakMap<readonly TreeTask[], { allTasks: readonly TreeTask[]; family: Family<TreeTask> }>();

/**
 * Live tasks by id (first wins) with their live children, over roots and
 * all tasks. The index of `allTasks` is shared per snapshot; only roots
 * missing from it make a merged one.
 */
function familyOf<T extends TreeTask>(roots: readonly T[], allTasks: readonly T[]): Family<T> {
  const held = families.get(roots);
  if (held !== undefined && held.allTasks === allTasks) return held.family as Family<T>;
  const index = treeIndexOf(allTasks);
  const family = roots.every((t) => !isLive(t) || index.byId.has(t.id)) ? index : treeIndexOf([...roots, ...allTasks]);
  families.set(roots, { allTasks, family });
  return family;
}


/** Each task once, from the given ids down through live children; `seen` carries over between walks. */
function walkDown<T extends TreeTask>(family: Family<T>, from: readonly string[], visit: (task: T) => void, seen = new Set<string>()): void {
  const stack = [...from];
  while (stack.length > 0) {
    const id = stack.pop() as string; // the loop runs only while the stack has ids
    if (seen.has(id)) continue;
    seen.add(id);
    const task = family.byId.get(id);
    if (task === undefined) continue;
    visit(task);
    for (const child of family.children.get(id) ?? []) stack.push(child.id);
  }
}

type FoldedTexts = { readonly ids: readonly string[]; readonly titles: readonly string[]; readonly notes: readonly string[] };

// The folded texts of a family's tasks side by side, so each query is a plain walk over strings.
const foldedFamilies = new WeakMap<Family<ListTask>, FoldedTexts>();

function foldedTextsOf(family: Family<ListTask>): FoldedTexts {
  let texts = foldedFamilies.get(family);
  if (texts === undefined) {
    const ids: string[] = [];
    const titles: string[] = [];
    const notes: string[] = [];
    family.byId.forEach((task) => {
      const text = foldedTaskText(task);
      ids.push(task.id);
      titles.push(text.title);
      notes.push(text.notes);
    });
    texts = { ids, titles, notes };
    foldedFamilies.set(family, texts);
  }
  return texts;
}

function shownByQuery<T extends ListTask>(family: Family<T>, folded: string): Set<string> {
  const shown = new Set<string>();
  const matches: string[] = [];
  const texts = foldedTextsOf(family);
  for (let at = 0; at < texts.ids.length; at += 1) {
    if (texts.titles[at].includes(folded) || texts.notes[at].includes(folded)) matches.push(texts.ids[at]);
  }
  for (const id of matches) {
    // Ancestors until a missing parent or a repeat, so stored cycles end.
    let parent = family.byId.get(id)?.parentId;
    while (parent !== null && parent !== undefined && !shown.has(parent) && family.byId.has(parent)) {
      shown.add(parent);
      parent = family.byId.get(parent)?.parentId;
    }
  }
  walkDown(family, matches, (task) => shown.add(task.id));
  return shown;
}

type Clock = { readonly now: InstantInput; readonly zone: ZoneFn; readonly today: string };

function passesDue(task: ListTask, entry: string, clock: Clock): boolean {
  const due = dueDateOf(task);
  switch (entry) {
    case 'overdue':
      return dueStateOf(task, clock.now, clock.zone) === 'overdue';
    case 'today':
      return due !== null && due === clock.today;
    case 'week': {
      if (due === null) return false;
      const d = daysBetween(clock.today, due);
      return d >= 0 && d <= 7;
    }
    case 'none':
      return due === null;
    default:
      throw new RangeError(`unknown due filter: ${entry}`);
  }
}

function passesQuickFilter(task: ListTask, filter: QuickFilter, clock: Clock): boolean {
  const quadrant = quadrantOf(task.importance, task.urgency) ?? 'none';
  if (filter.prio.length > 0 && !filter.prio.includes(quadrant)) return false;
  return filter.due.length === 0 || filter.due.some((entry) => passesDue(task, entry, clock));
}

function createdMs(task: ListTask): number {
  return tryEpochMs(task.createdAt) ?? Number.NEGATIVE_INFINITY;
}

/** Quadrant, importance, urgency as one number, higher first. */
function priorityKey(task: ListTask): number {
  const quadrant = quadrantRankOf(quadrantOf(task.importance, task.urgency));
  return quadrant * 16 + levelRank[task.importance] * 4 + levelRank[task.urgency];
}

/** A sort key computed once per task, compared descending. */
function byKeyDescending<T extends ListTask>(tasks: readonly T[], key: (task: T) => number): T[] {
  const keyed = tasks.map((task) => ({ task, key: key(task) }));
  keyed.sort((a, b) => b.key - a.key || 0);
  return keyed.map((k) => k.task);
}

/**
 * The due order as one text per task, computed once: undated last, then
 * the date, then untimed before timed. Same order as compareDue, whose
 * per-comparison date parsing dominated sorting large lists.
 */
function dueKey(task: ListTask): string {
  return `${dueDateOf(task) ?? '~'}|${task.dueTime || ''}`;
}

function byTextKey<T extends ListTask>(tasks: readonly T[], key: (task: T) => string): T[] {
  const keyed = tasks.map((task) => ({ task, key: key(task) }));
  keyed.sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : 0));
  return keyed.map((k) => k.task);
}

/** Sorted stably, so ties keep the given order. */
function sortRoots<T extends ListTask>(tasks: readonly T[], sort: string, compareTitles: CompareTitles): readonly T[] {
  switch (sort) {
    case 'manual':
      return tasks;
    case 'due':
      return byTextKey(tasks, dueKey);
    case 'priority':
      return byKeyDescending(tasks, priorityKey);
    case 'title':
      return [...tasks].sort((a, b) => compareTitles(a.title, b.title));
    case 'created':
      return byKeyDescending(tasks, createdMs);
    default:
      throw new RangeError(`unknown sort: ${sort}`);
  }
}

function doneGroupState(doneCount: number, state: ListViewState): DoneGroupState {
  if (doneCount === 0) return 'none';
  if (state.hideDone) return 'hidden';
  if (state.doneExpanded !== undefined) return state.doneExpanded ? 'expanded' : 'collapsed';
  return doneCount > K.doneCollapseOver ? 'collapsed' : 'expanded';
}

export function taskListModel<T extends ListTask>(
  roots: readonly T[],
  allTasks: readonly T[],
  state: ListViewState,
  context: ListContext,
): TaskListModel<T> {
  const zone = context.zone ?? zoneOffsetMinutes;
  if (!isSortMode(state.sort)) throw new RangeError(`unknown sort: ${String(state.sort)}`);
  const clock = { now: context.now, zone, today: localDateOf(context.now, zone) };
  const folded = foldText(state.query.trim());
  const shown = folded === '' ? null : shownByQuery(familyOf(roots, allTasks), folded);
  const liveRoots = roots.filter(isLive);
  const kept = liveRoots.filter(
    (t) => (shown === null || shown.has(t.id)) && passesQuickFilter(t, state.filter, clock),
  );
  const sorted = sortRoots(kept, state.sort, context.compareTitles);
  const open = sorted.filter((t) => t.status !== 'done');
  const done = sorted.filter((t) => t.status === 'done');
  return {
    open,
    done,
    state: doneGroupState(done.length, state),
    shown,
    hiddenCount: liveRoots.length - kept.length,
    reorderable: state.sort === 'manual' && folded === '' && !hasQuickFilter(state.filter),
  };
}

export type TaskCounts = { total: number; done: number; open: number; overdue: number; openPoints: number };

export type CountContext = { readonly now: InstantInput; readonly zone?: ZoneFn };

const noCounts = (): TaskCounts => ({ total: 0, done: 0, open: 0, overdue: 0, openPoints: 0 });

function addCounts(into: TaskCounts, add: TaskCounts): void {
  into.total += add.total;
  into.done += add.done;
  into.open += add.open;
  into.overdue += add.overdue;
  into.openPoints += add.openPoints;
}

function countLeaves<T extends ListTask>(
  family: Family<T>,
  rootIds: readonly string[],
  context: CountContext,
): TaskCounts {
  const counts = noCounts();
  const zone = context.zone ?? zoneOffsetMinutes;
  walkDown(family, rootIds, (task) => countLeaf(family, task, counts, context.now, zone));
  return counts;
}

/** Adds `task` to `counts` when it has no live children: only leaves count. */
function countLeaf<T extends ListTask>(family: Family<T>, task: T, counts: TaskCounts, now: InstantInput, zone: ZoneFn): void {
  if ((family.children.get(task.id) ?? []).length > 0) return;
  counts.total += 1;
  if (task.status === 'done') {
    counts.done += 1;
    return;
  }
  counts.open += 1;
  counts.openPoints += task.effort ?? 0;
  if (dueStateOf(task, now, zone) === 'overdue') counts.overdue += 1;
}

/** Leaf counts over the subtrees of the live roots. */
export function taskCountsOf<T extends ListTask>(
  roots: readonly T[],
  allTasks: readonly T[],
  context: CountContext,
): TaskCounts {
  return countLeaves(familyOf(roots, allTasks), roots.filter(isLive).map((t) => t.id), context);
}

export type ListCountContext<T> = CountContext & {
  readonly listsOf: (taskId: string) => readonly string[];
  readonly isVisible?: (task: T) => boolean;
};

function visibleRoots<T extends ListTask>(tasks: readonly T[], context: ListCountContext<T>): T[] {
  const isRoot = (t: T) => t.parentId === null || t.parentId === undefined;
  return tasks.filter((t) => isLive(t) && isRoot(t) && (context.isVisible?.(t) ?? true));
}

export function listCountsOf<T extends ListTask>(
  tasks: readonly T[],
  listId: string,
  context: ListCountContext<T>,
): TaskCounts {
  const roots = visibleRoots(tasks, context).filter((t) => context.listsOf(t.id).includes(listId));
  return countLeaves(treeIndexOf(tasks), roots.map((t) => t.id), context);
}

/** Counts of every given list, each root counted once per list it belongs to. */
export function countsByList<T extends ListTask>(
  tasks: readonly T[],
  listIds: readonly string[],
  context: ListCountContext<T>,
): Map<string, TaskCounts> {
  const roots = visibleRoots(tasks, context).map((t) => ({ id: t.id, lists: context.listsOf(t.id), inAll: false }));
  return countsByListAndAll(tasks, listIds, roots, context).byList;
}

/** A root to count: the lists it adds to, and whether it adds to the whole. */
export type CountedRoot = { readonly id: string; readonly lists: readonly string[]; readonly inAll: boolean };

function addTo(byList: Map<string, TaskCounts>, lists: readonly string[], counts: TaskCounts): void {
  for (let i = 0; i < lists.length; i += 1) {
    // A list named twice counts the root once.
    if (lists.indexOf(lists[i]) !== i) continue;
    const into = byList.get(lists[i]);
    if (into !== undefined) addCounts(into, counts);
  }
}

/**
 * Counts of every given list and of the whole from one walk: each root's
 * subtree once, added to each of its lists (once per list) and to the whole.
 * Roots must be live; a task already counted under an earlier root is not
 * counted again.
 */
export function countsByListAndAll<T extends ListTask>(
  tasks: readonly T[],
  listIds: readonly string[],
  roots: readonly CountedRoot[],
  context: CountContext,
): { readonly byList: Map<string, TaskCounts>; readonly all: TaskCounts } {
  const byList = new Map<string, TaskCounts>(listIds.map((id) => [id, noCounts()]));
  const all = noCounts();
  const family = treeIndexOf(tasks);
  const zone = context.zone ?? zoneOffsetMinutes;
  const seen = new Set<string>();
  for (const root of roots) {
    const counts = noCounts();
    walkDown(family, [root.id], (task) => countLeaf(family, task, counts, context.now, zone), seen);
    addTo(byList, root.lists, counts);
    if (root.inAll) addCounts(all, counts);
  }
  return { byList, all };
}
