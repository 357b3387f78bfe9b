// The subtask tree: walks, progress, effort and derived status.
// Walks use an explicit stack and a visited set, so a cycle in stored data never loops.
import type { TaskStatus } from '../records/fields';
import type { TreeTask } from './live';
import { positionOf, treeIndexOf, type TreeIndex } from './tree-index';

export { treeIndexOf, type TreeIndex } from './tree-index';

const NONE: readonly never[] = Object.freeze([]);

export function liveChildrenOf<T extends TreeTask>(tasks: readonly T[], id: string): readonly T[] {
  return treeIndexOf(tasks).children.get(id) ?? NONE;
}

export function hasLiveChildren(tasks: readonly TreeTask[], id: string): boolean {
  return liveChildrenOf(tasks, id).length > 0;
}

/** Live tasks under a task, each once, depth first (children in array order). */
function walkBelow<T extends TreeTask>(index: TreeIndex<T>, id: string, visit: (task: T) => void): void {
  const seen = new Set<string>([id]);
  const stack: T[] = [...(index.children.get(id) ?? [])].reverse();
  while (stack.length > 0) {
    const task = stack.pop() as T;
    if (seen.has(task.id)) continue;
    seen.add(task.id);
    visit(task);
    const kids = index.children.get(task.id);
    if (kids) for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i] as T);
  }
}

export function descendantIdsOf(tasks: readonly TreeTask[], id: string): string[] {
  const out: string[] = [];
  walkBelow(treeIndexOf(tasks), id, (t) => out.push(t.id));
  return out;
}

/** Ancestor ids, nearest first; stops at a missing parent or a repeat. */
export function ancestorIdsOf(tasks: readonly TreeTask[], id: string): string[] {
  const { byId } = treeIndexOf(tasks);
  const out: string[] = [];
  const seen = new Set<string>([id]);
  let parent = byId.get(id)?.parentId ?? null;
  while (parent !== null && !seen.has(parent)) {
    const task = byId.get(parent);
    if (!task) break;
    seen.add(parent);
    out.push(parent);
    parent = task.parentId ?? null;
  }
  return out;
}

/** Live tasks reachable from a root that have no live children. */
export function leafTasks<T extends TreeTask>(tasks: readonly T[]): T[] {
  const index = treeIndexOf(tasks);
  const out: T[] = [];
  const seen = new Set<string>();
  const roots = index.children.get(null) ?? [];
  const stack: T[] = [...roots].reverse();
  while (stack.length > 0) {
    const task = stack.pop() as T;
    if (seen.has(task.id)) continue;
    seen.add(task.id);
    const kids = index.children.get(task.id);
    if (!kids || kids.length === 0) out.push(task);
    else for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i] as T);
  }
  return out;
}

/** The leaves under a task: the task itself when it has no live children; [] for an unknown task. */
export function leavesUnder<T extends TreeTask>(tasks: readonly T[], id: string): T[] {
  const index = treeIndexOf(tasks);
  const self = index.byId.get(id);
  if (!self) return [];
  if (!index.children.get(id)?.length) return [self];
  const out: T[] = [];
  walkBelow(index, id, (t) => {
    if (!index.children.get(t.id)?.length) out.push(t);
  });
  return out;
}

export interface Progress {
  done: number;
  total: number;
}

/** Done and total leaves under a task; null when it has no live children. */
export function subtaskProgress(tasks: readonly TreeTask[], id: string): Progress | null {
  if (!hasLiveChildren(tasks, id)) return null;
  const leaves = leavesUnder(tasks, id);
  return { done: leaves.filter((t) => t.status === 'done').length, total: leaves.length };
}

/** The sum of `effort` over the leaves under the task; 0 for an unknown id. */
export function subtreeEffort(tasks: readonly TreeTask[], id: string): number {
  let sum = 0;
  for (const leaf of leavesUnder(tasks, id)) sum += typeof leaf.effort === 'number' ? leaf.effort : 0;
  return sum;
}

/** "done" when every leaf is done; "in_progress" when a leaf is done or in progress; else "todo". */
export function derivedStatusOf(tasks: readonly TreeTask[], id: string): TaskStatus {
  const leaves = leavesUnder(tasks, id);
  if (leaves.length === 0) return 'todo';
  let done = 0;
  let started = false;
  for (const leaf of leaves) {
    if (leaf.status === 'done') done++;
    else if (leaf.status === 'in_progress') started = true;
  }
  if (done === leaves.length) return 'done';
  return done > 0 || started ? 'in_progress' : 'todo';
}

export interface StatusChange {
  id: string;
  status: TaskStatus;
  from: TaskStatus | string | undefined;
}

function changeOf(tasks: readonly TreeTask[], task: TreeTask): StatusChange | null {
  if (!task.autoComplete || !hasLiveChildren(tasks, task.id)) return null;
  const status = derivedStatusOf(tasks, task.id);
  return status === task.status ? null : { id: task.id, status, from: task.status };
}

/** Status changes of the auto-completing ancestors of a task, nearest first. */
export function ancestorStatusChanges(tasks: readonly TreeTask[], id: string): StatusChange[] {
  const { byId } = treeIndexOf(tasks);
  const out: StatusChange[] = [];
  for (const ancestorId of ancestorIdsOf(tasks, id)) {
    const change = changeOf(tasks, byId.get(ancestorId) as TreeTask);
    if (change) out.push(change);
  }
  return out;
}

/** Status changes of the named live auto-completing tasks, in array order. */
export function autoCompleteChangesOf(tasks: readonly TreeTask[], ids: Iterable<string>): StatusChange[] {
  const { byId } = treeIndexOf(tasks);
  const found: { at: number; task: TreeTask }[] = [];
  for (const id of new Set(ids)) {
    const task = byId.get(id);
    if (task) found.push({ at: positionOf(tasks, id, true), task });
  }
  found.sort((a, b) => a.at - b.at);
  const out: StatusChange[] = [];
  for (const { task } of found) {
    const change = changeOf(tasks, task);
    if (change) out.push(change);
  }
  return out;
}

/** Status changes of every live auto-completing task, in array order. */
export function autoCompleteChanges(tasks: readonly TreeTask[]): StatusChange[] {
  const out: StatusChange[] = [];
  for (const task of treeIndexOf(tasks).byId.values()) {
    const change = changeOf(tasks, task);
    if (change) out.push(change);
  }
  return out;
}
