// A committing window reads back by id when its writes allow it; it says so in
// "data:changed", and the other windows read back the same rows instead of
// the whole store.
import { z } from 'zod';
import type { Membership } from '../core/records/records';
import type { ReloadScope, SnapshotPart } from './snapshot';

const ids = z.array(z.string());

/**
 * The tasks a by-id read covers; `listIds` also reads the links of those
 * lists (only `linkTaskIds`' and the tasks' links, when given), `links` are a creation's.
 */
export const byIdChangeSchema = z
  .object({
    taskIds: ids,
    listIds: ids.optional(),
    linkTaskIds: ids.optional(),
    links: z.array(z.object({ taskId: z.string(), listId: z.string(), order: z.number().int() }).strict()).optional(),
  })
  .strict();

export type ByIdChange = z.output<typeof byIdChangeSchema>;

export type DataChangedPayload = { entities: string[]; listIds?: string[]; taskIds?: string[]; byId?: ByIdChange };

/** What the commit's own read-back covered, for the message; nothing when it read whole parts. */
export function byIdChangeOf(scope: ReloadScope, links: readonly Membership[]): ByIdChange | undefined {
  if (scope.taskIds === null || (scope.taskIds.size === 0 && scope.listIds === undefined)) return undefined;
  return {
    taskIds: [...scope.taskIds],
    ...(scope.listIds ? { listIds: [...scope.listIds] } : {}),
    ...(scope.listIds && scope.linkTaskIds ? { linkTaskIds: [...scope.linkTaskIds] } : {}),
    ...(links.length > 0 ? { links: links.map(({ taskId, listId, order }) => ({ taskId, listId, order })) } : {}),
  };
}

/**
 * The read-back a receiving window runs for a by-id change: the same parts the
 * committing window read (a move's links too), so both end on the same rows.
 */
export function byIdReloadOf(named: ReadonlySet<SnapshotPart>, change: ByIdChange): ReloadScope {
  const taskIds = new Set(change.taskIds);
  if (change.listIds === undefined) return taskIds.size === 0 ? { parts: named, taskIds: null } : { parts: named, taskIds };
  const parts = new Set(named).add('memberships');
  if (taskIds.size === 0) parts.delete('tasks');
  else parts.add('tasks');
  return { parts, taskIds, listIds: new Set(change.listIds), ...(change.linkTaskIds ? { linkTaskIds: new Set(change.linkTaskIds) } : {}) };
}

/** Changes batched in one frame keep a by-id read only when each of them allowed one. */
export function mergeByIdChanges(changes: readonly (ByIdChange | undefined)[]): ByIdChange | undefined {
  if (changes.length === 0) return undefined;
  const taskIds = new Set<string>();
  let listIds: Set<string> | null = null;
  // Some tasks' links stand for their lists only while every change with lists names them.
  let linkTaskIds: Set<string> | null = new Set();
  const links: Membership[] = [];
  for (const change of changes) {
    if (change === undefined) return undefined;
    for (const id of change.taskIds) taskIds.add(id);
    if (change.listIds) {
      listIds ??= new Set();
      for (const id of change.listIds) listIds.add(id);
      if (!change.linkTaskIds) linkTaskIds = null;
      else for (const id of change.linkTaskIds) linkTaskIds?.add(id);
    }
    if (change.links) links.push(...change.links);
  }
  return {
    taskIds: [...taskIds],
    ...(listIds ? { listIds: [...listIds], ...(linkTaskIds ? { linkTaskIds: [...linkTaskIds] } : {}) } : {}),
    ...(links.length > 0 ? { links } : {}),
  };
}
