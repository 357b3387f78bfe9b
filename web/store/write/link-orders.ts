// The orders of task_lists links this call already wrote. Statements run only
// at the end of the call, so the table still shows the earlier order; a
// reorder that skips links already in place must know what the batch set.
import type { WriteComposer } from './composer';

const written = new WeakMap<WriteComposer, Map<string, number | null>>();
const keyOf = (taskId: string, listId: string) => `${taskId}\u0000${listId}`;

function ordersOf(c: WriteComposer): Map<string, number | null> {
  let map = written.get(c);
  if (!map) written.set(c, (map = new Map()));
  return map;
}

/** A link this call writes; null when its order is not known here (an insert that may be ignored, an upsert). */
export function noteLinkOrder(c: WriteComposer, taskId: string, listId: string, order: number | null): void {
  ordersOf(c).set(keyOf(taskId, listId), order);
}

/** The link's order once the statements so far have run: undefined when this call has not written it, null when unknown. */
export function linkOrderInCall(c: WriteComposer, taskId: string, listId: string): number | null | undefined {
  return written.get(c)?.get(keyOf(taskId, listId));
}
