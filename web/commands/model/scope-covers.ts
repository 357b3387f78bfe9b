// Whether one reload also reads everything another needs, so the commits
// waiting on the narrower one can drop their layers when the wider lands.
import type { ReloadScope } from '../snapshot';

/** The scope reads memberships again: all of them, or those of its tasks and lists. */
const readsLinks = (s: ReloadScope) => s.parts.has('memberships') && (s.taskIds === null || s.listIds !== undefined);
const allLinks = (s: ReloadScope) => s.parts.has('memberships') && s.taskIds === null;

/** True when reloading `wide` also reads everything `narrow` needs. */
export function covers(wide: ReloadScope, narrow: ReloadScope): boolean {
  for (const part of narrow.parts) if (!wide.parts.has(part)) return false;
  const within = (inner: ReadonlySet<string> | null | undefined, outer: ReadonlySet<string>) =>
    inner !== null && inner !== undefined && [...inner].every((id) => outer.has(id));
  if (narrow.parts.has('tasks') && wide.taskIds !== null && !within(narrow.taskIds, wide.taskIds)) return false;
  // Memberships read for some tasks and lists cover only a read of fewer.
  if (readsLinks(narrow) && !allLinks(wide)) {
    if (!readsLinks(wide) || allLinks(narrow)) return false;
    if (!within(narrow.listIds, wide.listIds as ReadonlySet<string>) || !within(narrow.taskIds, wide.taskIds as ReadonlySet<string>)) return false;
    // A read of some tasks' links in those lists covers only a read of fewer tasks' links.
    if (wide.linkTaskIds && !within(narrow.linkTaskIds, new Set([...(wide.taskIds ?? []), ...wide.linkTaskIds]))) return false;
  }
  return true;
}
