// Moves of the list outline (Part 1.104): drop, move up and down, indent, outdent.
import { isLive, type TreeTask } from './live';

export type OutlineZone = 'root' | 'into' | 'before' | 'after';

export interface OutlineUpdate {
  id: string;
  parentId: string | null;
  order: number;
}

export interface OutlineMove {
  draggedParentId: string | null;
  updates: OutlineUpdate[];
}

interface Outline<T extends TreeTask> {
  byId: Map<string, T>;
  childrenOf: (parentId: string | null) => T[];
}

function outlineOf<T extends TreeTask>(tasks: readonly T[]): Outline<T> {
  const byId = new Map<string, T>();
  const position = new Map<string, number>();
  for (const [i, t] of tasks.entries()) {
    if (isLive(t) && !byId.has(t.id)) {
      byId.set(t.id, t);
      position.set(t.id, i);
    }
  }
  const childrenOf = (parentId: string | null): T[] =>
    [...byId.values()]
      .filter((t) => (t.parentId ?? null) === parentId)
      .sort((a, b) => (a.order ?? 0) - (b.order ?? 0) || (position.get(a.id) ?? 0) - (position.get(b.id) ?? 0));
  return { byId, childrenOf };
}

/** True when `id` is `rootId` or lies in its subtree (walking up from `id`). */
function inSubtree<T extends TreeTask>(byId: Map<string, T>, id: string | null, rootId: string): boolean {
  const seen = new Set<string>();
  let current = id;
  while (current !== null && !seen.has(current)) {
    if (current === rootId) return true;
    seen.add(current);
    current = byId.get(current)?.parentId ?? null;
  }
  return false;
}

/** The outline updates of a drop, or null when refused or when nothing would change. */
export function moveInOutline(
  tasks: readonly TreeTask[],
  draggedId: string,
  targetId: string | null,
  zone: OutlineZone,
): OutlineMove | null {
  const { byId, childrenOf } = outlineOf(tasks);
  const dragged = byId.get(draggedId);
  if (!dragged) return null;
  const oldParent = dragged.parentId ?? null;
  let newParent: string | null;
  let target: TreeTask | undefined;
  if (zone === 'root') {
    newParent = null;
  } else {
    target = targetId === null ? undefined : byId.get(targetId);
    if (!target || target.id === draggedId) return null;
    if (zone === 'into') {
      if (inSubtree(byId, target.id, draggedId)) return null;
      newParent = target.id;
    } else if (zone === 'before' || zone === 'after') {
      newParent = target.parentId ?? null;
      if (inSubtree(byId, newParent, draggedId)) return null;
    } else {
      return null;
    }
  }
  const siblings = childrenOf(newParent).filter((t) => t.id !== draggedId);
  let at = siblings.length;
  if (target && (zone === 'before' || zone === 'after')) {
    at = siblings.findIndex((t) => t.id === (target as TreeTask).id) + (zone === 'after' ? 1 : 0);
  }
  siblings.splice(at, 0, dragged);
  const updates: OutlineUpdate[] = siblings.map((t, i) => ({ id: t.id, parentId: newParent, order: i }));
  if (newParent !== oldParent) {
    childrenOf(oldParent)
      .filter((t) => t.id !== draggedId)
      .forEach((t, i) => updates.push({ id: t.id, parentId: oldParent, order: i }));
  }
  const changed = updates.some((u) => {
    const t = byId.get(u.id) as TreeTask;
    return (t.parentId ?? null) !== u.parentId || t.order !== u.order;
  });
  return changed ? { draggedParentId: newParent, updates } : null;
}

function siblingsOf(tasks: readonly TreeTask[], id: string): { list: TreeTask[]; index: number } | null {
  const { byId, childrenOf } = outlineOf(tasks);
  const task = byId.get(id);
  if (!task) return null;
  const list = childrenOf(task.parentId ?? null);
  return { list, index: list.findIndex((t) => t.id === id) };
}

/** Move up (before the sibling above) or down (after the sibling below); null at the edge. */
export function moveSibling(tasks: readonly TreeTask[], id: string, direction: 'up' | 'down'): OutlineMove | null {
  const s = siblingsOf(tasks, id);
  if (!s) return null;
  const neighbour = s.list[direction === 'up' ? s.index - 1 : s.index + 1];
  if (!neighbour) return null;
  return moveInOutline(tasks, id, neighbour.id, direction === 'up' ? 'before' : 'after');
}

/** Indent: into the previous sibling, last among its children; null for a first child. */
export function indentTarget(tasks: readonly TreeTask[], id: string): OutlineMove | null {
  const s = siblingsOf(tasks, id);
  if (!s || s.index < 1) return null;
  return moveInOutline(tasks, id, (s.list[s.index - 1] as TreeTask).id, 'into');
}

/** Outdent: right after the parent; null for a root task. */
export function outdentTarget(tasks: readonly TreeTask[], id: string): OutlineMove | null {
  const { byId } = outlineOf(tasks);
  const parentId = byId.get(id)?.parentId ?? null;
  if (parentId === null) return null;
  return moveInOutline(tasks, id, parentId, 'after');
}
