// Finish-to-start links between tasks, and the activity streak beside them.
import { addDays, type LocalDate } from './calendar/local-date';
import { localDateOf, tryEpochMs, zoneOffsetMinutes, type InstantInput, type ZoneFn } from './calendar/zone';

export type DependencyLink = {
  readonly predecessorId: string;
  readonly successorId: string;
  readonly deletedAt?: string | null;
};

export type LinkCheck = 'self' | 'duplicate' | 'cycle' | 'ok';

function liveLinks(links: readonly DependencyLink[]): DependencyLink[] {
  return links.filter((l) => l.deletedAt === null || l.deletedAt === undefined);
}

/** Every task reachable from `from` by following live links forward, `from` excluded unless on a loop. */
function reachableFrom(links: readonly DependencyLink[], from: string): Set<string> {
  const next = new Map<string, string[]>();
  for (const link of liveLinks(links)) {
    const out = next.get(link.predecessorId);
    if (out === undefined) next.set(link.predecessorId, [link.successorId]);
    else out.push(link.successorId);
  }
  const seen = new Set<string>();
  const queue = [from];
  for (let head = 0; head < queue.length; head += 1) {
    for (const id of next.get(queue[head]) ?? []) {
      if (seen.has(id)) continue;
      seen.add(id);
      queue.push(id);
    }
  }
  return seen;
}

export function checkDependencyLink(links: readonly DependencyLink[], predecessorId: string, successorId: string): LinkCheck {
  if (predecessorId === successorId) return 'self';
  const live = liveLinks(links);
  if (live.some((l) => l.predecessorId === predecessorId && l.successorId === successorId)) return 'duplicate';
  if (reachableFrom(live, successorId).has(predecessorId)) return 'cycle';
  return 'ok';
}

type Dated = { readonly startDate?: string | null; readonly dueDate?: string | null };

/** True when the successor is planned to start before its predecessor is due. */
export function startsBeforePredecessor(predecessor: Dated, successor: Dated): boolean {
  const successorDate = successor.startDate || successor.dueDate;
  if (!successorDate || !predecessor.dueDate) return false;
  return successorDate.slice(0, 10) < predecessor.dueDate.slice(0, 10);
}

/** The tasks that may become predecessors of `taskId` without closing a loop. */
export function dependencyCandidates<T extends { readonly id: string }>(
  tasks: readonly T[],
  links: readonly DependencyLink[],
  taskId: string,
): T[] {
  const after = reachableFrom(links, taskId);
  return tasks.filter((t) => t.id !== taskId && !after.has(t.id));
}

/** Consecutive days of activity ending today, or yesterday when today has none yet. */
export function streakOf(
  instants: readonly (InstantInput | null | undefined)[],
  now: InstantInput,
  zone: ZoneFn = zoneOffsetMinutes,
): number {
  const today = localDateOf(now, zone);
  const days = new Set<LocalDate>();
  for (const instant of instants) {
    const ms = tryEpochMs(instant);
    if (ms === null) continue;
    const day = localDateOf(ms, zone);
    if (day <= today) days.add(day);
  }
  let day = days.has(today) ? today : addDays(today, -1);
  let streak = 0;
  while (days.has(day)) {
    streak += 1;
    day = addDays(day, -1);
  }
  return streak;
}
