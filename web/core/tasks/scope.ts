// Project scopes and the open tasks of the upcoming view by date bucket (Part 1.104).
import type { LocalDate } from '../calendar/local-date';
import {
  compareByPriorityDue,
  dateBucketOf,
  dateBuckets,
  dueDateOf,
  type CompareTitles,
  type DateBucket,
  type WeekSettings,
} from './due';
import { isLive, type PriorityTask, type TreeTask } from './live';

/** null (everything) or one project's lists. */
export type ProjectScope = null | {
  projectId: string;
  listsOf: (taskId: string) => readonly string[];
  projectsOf: (listId: string) => readonly string[];
};

/** A task is in scope when one of its lists belongs to the scope's project. */
export function inProjectScope(taskId: string, scope: ProjectScope): boolean {
  if (scope === null) return true;
  return scope.listsOf(taskId).some((listId) => scope.projectsOf(listId).includes(scope.projectId));
}

export type ScopedTask = TreeTask & PriorityTask;

export interface ScopedRow<T> {
  task: T;
  parent: T | null;
}

export interface ScopedOptions<T> {
  scope: ProjectScope;
  isVisible?: (root: T) => boolean;
  today: LocalDate;
  week: WeekSettings;
  compareTitles: CompareTitles;
}

/**
 * Open tasks whose root is visible and in scope, each with its parent:
 * tombstoned, done, and undated subtasks are left out; a missing parent or a cycle drops a task.
 */
export function scopedOpenTasks<T extends ScopedTask>(tasks: readonly T[], options: ScopedOptions<T>): ScopedRow<T>[] {
  const byId = new Map<string, T>();
  for (const t of tasks) if (isLive(t) && !byId.has(t.id)) byId.set(t.id, t);
  const rows: ScopedRow<T>[] = [];
  const taken = new Set<string>();
  for (const task of tasks) {
    if (taken.has(task.id)) continue;
    taken.add(task.id);
    if (!isLive(task) || task.status === 'done') continue;
    const parentId = task.parentId ?? null;
    if (parentId !== null && dueDateOf(task) === null) continue;
    const root = rootOf(byId, task);
    if (root === null) continue;
    if (options.isVisible && !options.isVisible(root)) continue;
    if (!inProjectScope(root.id, options.scope)) continue;
    rows.push({ task, parent: parentId === null ? null : (byId.get(parentId) ?? null) });
  }
  return rows;
}

function rootOf<T extends TreeTask>(byId: Map<string, T>, task: T): T | null {
  const seen = new Set<string>([task.id]);
  let current = task;
  while (current.parentId !== null && current.parentId !== undefined) {
    const parent = byId.get(current.parentId);
    if (!parent || seen.has(parent.id)) return null;
    seen.add(parent.id);
    current = parent;
  }
  return current;
}

export interface BucketGroup<T> {
  bucket: DateBucket;
  rows: ScopedRow<T>[];
}

/** Every bucket in order with its rows sorted by the priority and due order. */
export function groupByDateBucket<T extends ScopedTask>(tasks: readonly T[], options: ScopedOptions<T>): BucketGroup<T>[] {
  const groups = new Map<DateBucket, ScopedRow<T>[]>(dateBuckets.map((b) => [b, []]));
  for (const row of scopedOpenTasks(tasks, options)) {
    groups.get(dateBucketOf(dueDateOf(row.task), options.today, options.week))?.push(row);
  }
  return dateBuckets.map((bucket) => ({
    bucket,
    rows: (groups.get(bucket) ?? []).sort((a, b) => compareByPriorityDue(a.task, b.task, options.compareTitles)),
  }));
}

export function countByDateBucket<T extends ScopedTask>(
  tasks: readonly T[],
  options: ScopedOptions<T>,
): Record<DateBucket, number> {
  const counts = Object.fromEntries(dateBuckets.map((b) => [b, 0])) as Record<DateBucket, number>;
  for (const row of scopedOpenTasks(tasks, options)) {
    counts[dateBucketOf(dueDateOf(row.task), options.today, options.week)] += 1;
  }
  return counts;
}
