// The orders of task_lists links this call already wrote. Statements run only
// at the end of the call, so the table still shows the earlier order; a
// reorder that skips links already in place must know what the batch set.
import type { WriteComposer } from './composer';

// Per list, per task: the order written, or null when not known here.
const written = new WeakMap<WriteComposer, Map<string, Map<string, number | null>>>();

/** A link this call writes; null when its order is not known here (an insert that may be ignored, an upsert). */
export function noteLinkOrder(c: WriteComposer, taskId: string, listId: string, order: number | null): void {
  let lists = written.get(c);
  if (!lists) written.set(c, (lists = new Map()));
  let tasks = lists.get(listId);
  if (!tasks) lists.set(listId, (tasks = new Map()));
  tasks.set(taskId, order);
}

/**
 * The list's links this call wrote, by task: a link's order once the
 * statements so far have run (null when unknown); a task not in it keeps
 * the order the table shows.
 */
export function linkOrdersInCall(c: WriteComposer, listId: string): ReadonlyMap<string, number | null> {
  return written.get(c)?.get(listId) ?? new Map();
}
