// What one outline move changes: its shape (who moves, which lists the task
// leaves or joins, the subtree's new home) and the writes and inverse of it.
import type { Task } from '../../core/records/records';
import type { OutlineMove } from '../../core/tasks/outline';
import { treeIndexOf } from '../../core/tasks/tree';
import { liveRowOf } from '../../core/tasks/tree-index';
import type { WriteOp } from '../store-shapes';
import { listsOfTask, rootIdOf, rootOrderOf, subtreeOf } from './placement';
import { refuseMissingTask, sortedLiveLists } from './shared';
import type { StatusSnapshot } from './status';

type Update = OutlineMove['updates'][number];

export const moveUpdate = (id: string, parentId: string | null, order: number) => ({ id, parentId, order });

export interface OutlineMoveShape {
  readonly task: Task;
  readonly newParent: string | null;
  readonly becomesRoot: boolean;
  readonly becomesSub: boolean;
  readonly childUpdates: Update[];
  readonly rootUpdates: Update[];
  readonly oldRootId: string;
  /** The lists the task joins as a root. */
  readonly rootLists: string[];
  /** The lists the task leaves as it becomes a subtask. */
  readonly leftLists: string[];
  readonly home: string;
  /** The subtree's tasks whose home list changes. */
  readonly rehomed: Task[];
}

/** The plan's updates under parents, and those of roots by order (a list's roots come in order already). */
function splitUpdates(updates: readonly Update[]): { childUpdates: Update[]; rootUpdates: Update[] } {
  const childUpdates: Update[] = [];
  const rootUpdates: Update[] = [];
  let ascending = true;
  for (const u of updates) {
    if (u.parentId !== null) {
      childUpdates.push(u);
      continue;
    }
    const last = rootUpdates[rootUpdates.length - 1];
    if (last !== undefined && last.order > u.order) ascending = false;
    rootUpdates.push(u);
  }
  if (!ascending) rootUpdates.sort((a, b) => a.order - b.order);
  return { childUpdates, rootUpdates };
}

export function outlineMoveShape(
  snapshot: StatusSnapshot,
  taskId: string,
  plan: OutlineMove,
  newRootLists?: readonly string[],
): OutlineMoveShape {
  const task = refuseMissingTask(snapshot.tasks, taskId);
  const oldParent = task.parentId;
  const newParent = plan.draggedParentId;
  const becomesRoot = oldParent !== null && newParent === null;
  const becomesSub = oldParent === null && newParent !== null;

  const { childUpdates, rootUpdates } = splitUpdates(plan.updates);
  if (becomesRoot) childUpdates.push(plan.updates.find((u) => u.id === taskId) ?? moveUpdate(taskId, null, 0));

  const oldRootId = rootIdOf(snapshot.tasks, taskId);
  const rootLists = becomesRoot ? [...(newRootLists ?? listsOfTask(snapshot, oldRootId))] : [];
  const leftLists = becomesSub ? listsOfTask(snapshot, taskId) : [];

  let home = task.listId;
  const { byId } = treeIndexOf(snapshot.tasks);
  if (newParent !== null) {
    home = byId.get(rootIdOf(snapshot.tasks, newParent))?.listId ?? home;
  } else if (becomesRoot && !rootLists.includes(home)) {
    const ordered = sortedLiveLists(snapshot.lists).filter((l) => rootLists.includes(l.id));
    home = ordered[0]?.id ?? rootLists[0] ?? home;
  }
  const rehomed = subtreeOf(snapshot.tasks, taskId).filter((t) => t.listId !== home);
  return { task, newParent, becomesRoot, becomesSub, childUpdates, rootUpdates, oldRootId, rootLists, leftLists, home, rehomed };
}

export function outlineMoveWrites(snapshot: StatusSnapshot, shape: OutlineMoveShape, listId: string | null): WriteOp[] {
  const { task, becomesRoot, childUpdates, rootUpdates, rootLists, leftLists, home, rehomed, oldRootId } = shape;
  const taskId = task.id;
  const writes: WriteOp[] = [{ kind: 'task.move', updates: childUpdates }];
  for (const l of leftLists) writes.push({ kind: 'membership.remove', taskId, listId: l });
  if (becomesRoot) writes.push({ kind: 'task.setLists', taskId, listIds: rootLists });
  for (const t of rehomed) writes.push({ kind: 'task.setHome', id: t.id, listId: home });
  if (listId !== null && rootUpdates.length > 0) {
    writes.push({ kind: 'task.reorderInList', listId, ids: rootUpdates.map((u) => u.id) });
  }
  if (becomesRoot) {
    for (const l of rootLists) {
      if (l === listId) continue;
      const order = rootOrderOf(snapshot, l).filter((id) => id !== taskId);
      const at = order.indexOf(oldRootId);
      if (at < 0) continue;
      order.splice(at + 1, 0, taskId);
      writes.push({ kind: 'task.reorderInList', listId: l, ids: order });
    }
  }
  return writes;
}

export function outlineMoveInverse(snapshot: StatusSnapshot, shape: OutlineMoveShape, listId: string | null): WriteOp[] {
  const { task, becomesRoot, becomesSub, childUpdates, rootUpdates, rootLists, leftLists, rehomed } = shape;
  const taskId = task.id;
  const inverse: WriteOp[] = [];
  if (becomesRoot) for (const l of rootLists) inverse.push({ kind: 'membership.remove', taskId, listId: l });
  for (const t of rehomed) inverse.push({ kind: 'task.setHome', id: t.id, listId: t.listId });
  const moved = new Map<string, { id: string; parentId: string | null; order: number }>();
  for (const updates of [childUpdates, rootUpdates]) {
    for (const u of updates) {
      if (moved.has(u.id)) continue;
      const old = liveRowOf(snapshot.tasks, u.id);
      moved.set(u.id, moveUpdate(u.id, old?.parentId ?? null, old?.order ?? 0));
    }
  }
  inverse.push({ kind: 'task.move', updates: [...moved.values()] });
  const restored = new Set<string>();
  if (becomesSub) {
    inverse.push({ kind: 'task.setLists', taskId, listIds: leftLists });
    for (const l of leftLists) {
      inverse.push({ kind: 'task.reorderInList', listId: l, ids: rootOrderOf(snapshot, l) });
      restored.add(l);
    }
  }
  if (listId !== null && rootUpdates.length > 0 && !restored.has(listId)) {
    inverse.push({ kind: 'task.reorderInList', listId, ids: rootOrderOf(snapshot, listId) });
  }
  return inverse;
}
