// Merging tasks re-read by id into the rows a window already holds, so a
// by-id reload keeps every other row where it was.

import { noteReplaced, replacementsBetween } from '../../core/records/derived-rows';
import { positionsOf, replaceLinks, type TaskListLink } from '../../core/tasks/link-index';
import { insertionPointOf } from '../../core/tasks/placement-index';
import { carryTreeIndex, idsUnique, insertAt, isIndexed, positionOf } from '../../core/tasks/tree-index';
import { sameRow } from './keep-unchanged';

type ListedTask = { readonly id: string; readonly listId: string };

/**
 * Every id read back came back once: held rows are replaced in place and new
 * ones inserted after their list, through the base's index, which the result
 * keeps. Null when the base has no index or a held row must be dropped.
 */
function mergedThroughIndex<T extends ListedTask>(base: readonly T[], fetched: readonly T[], ids: ReadonlySet<string>): readonly T[] | null {
  // A repeated id in the base would need a scan to drop its other rows.
  if (!isIndexed(base) || fetched.length !== ids.size || !idsUnique(base)) return null;
  let out = base.slice();
  const changed: number[] = [];
  const added: T[] = [];
  for (const row of fetched) {
    if (!ids.has(row.id)) return null;
    const at = positionOf(base, row.id);
    if (at < 0) {
      added.push(row);
      continue;
    }
    if (out[at] !== base[at]) return null;
    out[at] = row;
    changed.push(at);
  }
  carryTreeIndex(base, out, changed);
  noteReplaced(base, out, changed);
  for (const row of added) {
    if (positionOf(out, row.id) >= 0) return null;
    // After the list's last row, or at the end when it has none, as the paint and the plain merge put it.
    out = insertAt(out, insertionPointOf(out, row.listId), row);
  }
  return out;
}

/**
 * Tasks of the id set are replaced by their fetched row or dropped when none
 * came back; fetched rows new to the base go right after the last task of
 * their list, or at the end when the list has none.
 */
export function mergeTasksById<T extends ListedTask>(
  base: readonly T[],
  fetched: readonly T[],
  ids: ReadonlySet<string>,
): T[] {
  const quick = mergedThroughIndex(base, fetched, ids);
  if (quick !== null) return quick as T[];
  const byId = new Map<string, T>();
  for (const row of fetched) if (!byId.has(row.id)) byId.set(row.id, row);
  const inBase = new Set<string>();
  const out: T[] = [];
  for (const task of base) {
    inBase.add(task.id);
    if (!ids.has(task.id)) out.push(task);
    else {
      const row = byId.get(task.id);
      if (row !== undefined) out.push(row);
    }
  }
  for (const row of byId.values()) {
    if (inBase.has(row.id)) continue;
    let at = out.length - 1;
    while (at >= 0 && out[at].listId !== row.listId) at -= 1;
    if (at < 0) out.push(row);
    else out.splice(at + 1, 0, row);
  }
  return out;
}

const linkKey = (l: TaskListLink) => `${l.taskId}\u0000${l.listId}`;

/** `shown` differs from `base` only at these positions (by its notes), and holds there what the merge puts. */
function readsAsShown<T>(base: readonly T[], shown: readonly T[], positions: readonly number[], merged: (at: number) => T): boolean {
  if (shown.length !== base.length) return false;
  const steps = replacementsBetween(base, shown);
  const reread = new Set(positions);
  if (steps === null || steps.some((step) => step.some((at) => !reread.has(at)))) return false;
  return positions.every((at) => {
    const row = merged(at);
    return row === shown[at] || sameRow(row as Record<string, unknown>, shown[at] as Record<string, unknown>);
  });
}

/**
 * The memberships of these tasks and lists replaced by the fetched ones:
 * in place when the same links came back (a reorder), else the others kept
 * in their order and the fetched appended. A row with the held order keeps the held object.
 * `shown` (the links a paint made from `base`) is given back itself when the merge reads the same.
 */
export function mergeLinks<T extends TaskListLink & { readonly order: number }>(
  base: readonly T[],
  fetched: readonly T[],
  taskIds: ReadonlySet<string>,
  listIds: ReadonlySet<string>,
  shown?: readonly T[],
): readonly T[] {
  const positions = positionsOf(base, taskIds, listIds);
  const held = new Map<string, T>();
  for (const at of positions) held.set(linkKey(base[at]), base[at]);
  const next = new Map<string, T>();
  for (const l of fetched) if (!next.has(linkKey(l))) next.set(linkKey(l), l);
  const keep = (l: T) => {
    const was = held.get(linkKey(l));
    return was !== undefined && was.order === l.order ? was : l;
  };
  const same = held.size === positions.length && held.size === next.size && [...next.keys()].every((key) => held.has(key));
  if (same) {
    const merged = (l: T) => keep(next.get(linkKey(l)) as T);
    if (shown !== undefined && readsAsShown(base, shown, positions, (at) => merged(base[at]))) return shown;
    return replaceLinks(base, positions, merged);
  }
  const dropped = new Set(positions);
  return [...base.filter((_, at) => !dropped.has(at)), ...[...next.values()].map(keep)];
}
