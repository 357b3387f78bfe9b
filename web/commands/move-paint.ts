// A move's paint puts the rows it moved where its read-back will put them,
// through the window of the roots it touched, so the read-back finds the
// array it already shows and nothing is drawn twice.
import { outlineWindow, type OutlineTouch } from '../core/tasks/outline-window';
import type { DataSnapshot } from './snapshot';
import type { WriteOp } from './store-shapes';

type Op = WriteOp & Record<string, unknown>;
const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);

/** The tasks and lists a batch's moves touch; null when it moves nothing. */
export function moveTouch(writes: readonly WriteOp[]): OutlineTouch | null {
  const taskIds = new Set<string>();
  const listIds = new Set<string>();
  const add = (set: Set<string>, v: unknown) => {
    const id = text(v);
    if (id !== null) set.add(id);
  };
  for (const op of writes as readonly Op[]) {
    if (op.kind === 'task.move' && Array.isArray(op.updates)) for (const u of op.updates as { id?: unknown }[]) add(taskIds, u.id);
    else if (op.kind === 'task.setHome') add(taskIds, op.id);
    else if (op.kind === 'task.reorderInList') add(listIds, op.listId);
    else if (op.kind === 'membership.remove') {
      add(taskIds, op.taskId);
      add(listIds, op.listId);
    } else if (op.kind === 'task.setLists') {
      add(taskIds, op.taskId);
      if (Array.isArray(op.listIds)) for (const id of op.listIds) add(listIds, id);
    }
  }
  return taskIds.size + listIds.size === 0 ? null : { taskIds, listIds };
}

/** `after` (a move laid over `before`) with its moved rows re-placed, when the window can vouch for it. */
export function placedAfterMove(before: DataSnapshot, after: DataSnapshot, writes: readonly WriteOp[]): DataSnapshot {
  const touch = moveTouch(writes);
  if (touch === null) return after;
  const tasks = outlineWindow(before.tasks, after.tasks, after.memberships, before.memberships, after.lists, touch);
  return tasks === null || tasks === after.tasks ? after : { ...after, tasks };
}
