// The rows a batch's inserts and updates check for, read up front one query
// per table instead of one query per op.
import type { WriteComposer } from './composer';
import type { WriteOp } from './ops';
import { TASK_LOOKUP } from './task-ops';

// The columns an update reads of its task before it writes.
const TASK_UPDATE_LOOKUP: Readonly<Record<string, readonly string[]>> = { tasks: TASK_LOOKUP };

function idsToCheck(ops: readonly WriteOp[]): Map<string, Set<string>> {
  const out = new Map<string, Set<string>>();
  const want = (table: string, id: string | null | undefined) => {
    if (typeof id !== 'string') return;
    let ids = out.get(table);
    if (ids === undefined) out.set(table, (ids = new Set()));
    ids.add(id);
  };
  for (const op of ops) {
    switch (op.kind) {
      case 'task.insert':
        want('tasks', op.row.id);
        want('lists', op.row.listId);
        want('tasks', op.row.parentId);
        break;
      case 'task.update':
        want('tasks', op.id);
        break;
      case 'list.insert':
        want('lists', op.row.id);
        break;
      case 'project.insert':
        want('projects', op.row.id);
        break;
      case 'tag.insert':
        want('tags', op.row.id);
        break;
      default:
        break;
    }
  }
  return out;
}

/** A lone op checks its rows itself; a batch of inserts or updates reads them all first. */
export async function prefetchInsertChecks(c: WriteComposer, ops: readonly WriteOp[]): Promise<void> {
  if (ops.length < 2) return;
  for (const [table, ids] of idsToCheck(ops)) await c.prefetch(table, ids, TASK_UPDATE_LOOKUP[table] ?? []);
}
