// Merging tasks re-read by id into the rows a window already holds, so a
// by-id reload keeps every other row where it was.

type ListedTask = { readonly id: string; readonly listId: string };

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
