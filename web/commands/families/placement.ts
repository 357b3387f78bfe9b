// Where tasks sit: a list's outline, its root order, a task's lists and root.
import type { Task } from '../../core/records/records';
import { linksOfTask } from '../../core/tasks/link-index';
import { ancestorIdsOf, treeIndexOf } from '../../core/tasks/tree';
import type { DataSnapshot } from '../snapshot';
import { byText } from '../../core/tasks/outline-order';
import { rootOrderOf } from './root-order';
import { sortedLiveLists } from './shared';

export { rootOrderOf };

/** The list's roots (order = their index), each followed by its live subtree in child order. */
export function outlineNodes(snapshot: DataSnapshot, listId: string): Task[] {
  const { byId, children } = treeIndexOf(snapshot.tasks);
  const out: Task[] = [];
  const seen = new Set<string>();
  const visit = (task: Task) => {
    if (seen.has(task.id)) return;
    seen.add(task.id);
    out.push(task);
    const kids = [...(children.get(task.id) ?? [])].sort((a, b) => a.order - b.order || byText(a.id, b.id));
    for (const kid of kids) visit(kid);
  };
  rootOrderOf(snapshot, listId).forEach((id, index) => visit({ ...(byId.get(id) as Task), order: index }));
  return out;
}

/** A task's live lists by membership, sorted by list order, then id. */
export function listsOfTask(snapshot: DataSnapshot, taskId: string): string[] {
  const held = new Set(linksOfTask(snapshot.memberships, taskId).map((m) => m.listId));
  return sortedLiveLists(snapshot.lists).filter((l) => held.has(l.id)).map((l) => l.id);
}

/** The topmost live ancestor of a task, or the task itself. */
export function rootIdOf(tasks: readonly Task[], taskId: string): string {
  const ancestors = ancestorIdsOf(tasks, taskId);
  return ancestors.length > 0 ? (ancestors[ancestors.length - 1] as string) : taskId;
}

/** The task and its live descendants, depth first. */
export function subtreeOf(tasks: readonly Task[], taskId: string): Task[] {
  const { byId, children } = treeIndexOf(tasks);
  const out: Task[] = [];
  const seen = new Set<string>();
  const stack = byId.has(taskId) ? [byId.get(taskId) as Task] : [];
  while (stack.length > 0) {
    const task = stack.pop() as Task;
    if (seen.has(task.id)) continue;
    seen.add(task.id);
    out.push(task);
    const kids = children.get(task.id) ?? [];
    for (let i = kids.length - 1; i >= 0; i--) stack.push(kids[i] as Task);
  }
  return out;
}
