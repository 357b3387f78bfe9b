// Which tasks the dashboard counts (roots, tops and leaves) and the
// completion records read from the "done" and "recurrenceRolled" events.
import { addDays, daysBetween, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, tryEpochMs, type ZoneFn } from '../../core/calendar/zone';
import { K } from '../../core/k';
import type { Task } from '../../core/records/records';

export type StatsTask = Pick<
  Task,
  'id' | 'parentId' | 'status' | 'importance' | 'urgency' | 'effort' | 'dueDate' | 'dueTime' | 'estimateSeconds' | 'recurrence' | 'createdAt'
> & { readonly tags: readonly { readonly name: string }[] };

export type CompletionEvent = {
  readonly id: string;
  readonly at: string;
  readonly taskId: string | null;
  readonly kind: string;
  readonly payload: unknown;
};

export type CompletionRecord = {
  readonly eventId: string;
  readonly taskId: string;
  readonly kind: 'done' | 'recurrenceRolled';
  readonly at: string;
  readonly date: LocalDate;
  readonly points: number;
  readonly onTime: boolean;
  readonly projectIds: readonly string[];
  readonly tags: readonly string[];
  readonly took: number | null;
};

/** What the counting needs to know beyond the tasks themselves. */
export type CountingFacts = {
  /** Live tasks the session may show. */
  readonly tasks: readonly StatsTask[];
  readonly homeListsOf: (taskId: string) => readonly string[];
  readonly projectsOfList: (listId: string) => readonly string[];
  readonly visibleProjects: ReadonlySet<string>;
  readonly scope: string | null;
};

export type Counted = {
  readonly byId: ReadonlyMap<string, StatsTask>;
  /** Counted task id → its root id. */
  readonly rootOf: ReadonlyMap<string, string>;
  readonly tops: readonly StatsTask[];
  readonly leaves: readonly StatsTask[];
  /** Task ids with live subtasks. */
  readonly parents: ReadonlySet<string>;
  readonly projectsOfRoot: (rootId: string) => readonly string[];
};

const distinct = <T,>(items: Iterable<T>): T[] => [...new Set(items)];

// Follows parents to the top; a chain that loops or reaches a missing task has no root.
function rootFinder(byId: ReadonlyMap<string, StatsTask>) {
  const memo = new Map<string, string | null>();
  return (id: string): string | null => {
    const path: string[] = [];
    const seen = new Set<string>();
    let at: string | null = id;
    let found: string | null = null;
    while (at !== null) {
      const known = memo.get(at);
      if (known !== undefined) {
        found = known;
        break;
      }
      const task = byId.get(at);
      if (task === undefined || seen.has(at)) break;
      seen.add(at);
      path.push(at);
      if (task.parentId === null) {
        found = at;
        break;
      }
      at = task.parentId;
    }
    for (const p of path) memo.set(p, found);
    return found;
  };
}

export function countTasks(facts: CountingFacts): Counted {
  const byId = new Map(facts.tasks.map((t) => [t.id, t]));
  const find = rootFinder(byId);
  const rootProjects = new Map<string, readonly string[]>();
  const projectsOfRoot = (rootId: string) => {
    let known = rootProjects.get(rootId);
    if (known === undefined) {
      known = distinct(facts.homeListsOf(rootId).flatMap((l) => facts.projectsOfList(l)));
      rootProjects.set(rootId, known);
    }
    return known;
  };
  // The tasks given are the visible ones, so a root that is there is visible.
  const rootCounts = (rootId: string) => facts.scope === null || projectsOfRoot(rootId).includes(facts.scope);
  const rootOf = new Map<string, string>();
  const parents = new Set<string>();
  for (const task of facts.tasks) {
    const root = find(task.id);
    if (root === null || !rootCounts(root)) continue;
    rootOf.set(task.id, root);
    if (task.parentId !== null) parents.add(task.parentId);
  }
  const counted = facts.tasks.filter((t) => rootOf.has(t.id));
  return {
    byId,
    rootOf,
    tops: counted.filter((t) => t.parentId === null),
    leaves: counted.filter((t) => !parents.has(t.id)),
    parents,
    projectsOfRoot,
  };
}

export type RecordOptions = {
  readonly today: LocalDate;
  readonly zone: ZoneFn;
  /** Only tasks without live subtasks count (the dashboard); the streak counts every task. */
  readonly leavesOnly: boolean;
  /** Days of history kept, today included; null for all. */
  readonly historyDays: number | null;
};

const objectOf = (payload: unknown): Record<string, unknown> =>
  typeof payload === 'object' && payload !== null && !Array.isArray(payload) ? (payload as Record<string, unknown>) : {};

// The latest "done" event of each task (a later one in the list wins a tie) and every roll.
function countedEvents(events: readonly CompletionEvent[]): { event: CompletionEvent; ms: number }[] {
  const latestDone = new Map<string, { event: CompletionEvent; ms: number }>();
  const rolls: { event: CompletionEvent; ms: number }[] = [];
  for (const event of events) {
    const ms = tryEpochMs(event.at);
    if (ms === null || event.taskId === null) continue;
    if (event.kind === 'recurrenceRolled') rolls.push({ event, ms });
    else if (event.kind === 'done') {
      const before = latestDone.get(event.taskId);
      if (before === undefined || ms >= before.ms) latestDone.set(event.taskId, { event, ms });
    }
  }
  return [...latestDone.values(), ...rolls];
}

function projectsOfEvent(payload: Record<string, unknown>, facts: CountingFacts): string[] {
  const listIds = Array.isArray(payload.listIds) ? payload.listIds.filter((l): l is string => typeof l === 'string') : [];
  const fromLists = distinct(listIds.flatMap((l) => facts.projectsOfList(l)));
  if (fromLists.length > 0) return fromLists;
  return typeof payload.projectId === 'string' ? [payload.projectId] : [];
}

function tookDays(task: StatsTask, kind: CompletionRecord['kind'], date: LocalDate, zone: ZoneFn): number | null {
  if (kind === 'recurrenceRolled' || task.recurrence !== null) return null;
  const created = tryEpochMs(task.createdAt);
  if (created === null) return null;
  return Math.max(0, daysBetween(localDateOf(created, zone), date));
}

export function completionRecords(
  events: readonly CompletionEvent[],
  counted: Counted,
  facts: CountingFacts,
  options: RecordOptions,
): CompletionRecord[] {
  const first = options.historyDays === null ? null : addDays(options.today, -(options.historyDays - 1));
  const out: CompletionRecord[] = [];
  for (const { event, ms } of countedEvents(events)) {
    const taskId = event.taskId as string; // countedEvents drops events without a task
    const task = counted.byId.get(taskId);
    const rootId = counted.rootOf.get(taskId);
    if (task === undefined || rootId === undefined) continue;
    if (options.leavesOnly && counted.parents.has(taskId)) continue;
    const kind = event.kind as CompletionRecord['kind'];
    if (kind === 'done' && task.status !== 'done') continue;
    const date = localDateOf(ms, options.zone);
    if (date > options.today || (first !== null && date < first)) continue;
    const payload = objectOf(event.payload);
    const projectIds = projectsOfEvent(payload, facts);
    if (projectIds.some((p) => !facts.visibleProjects.has(p))) continue;
    if (facts.scope !== null && !projectIds.includes(facts.scope)) continue;
    const points = typeof payload.points === 'number' && Number.isFinite(payload.points) && payload.points > 0 ? payload.points : 0;
    const root = counted.byId.get(rootId);
    out.push({
      eventId: event.id, taskId, kind, at: event.at, date, points,
      onTime: payload.onTime !== false,
      projectIds,
      tags: distinct([...task.tags, ...(root && root !== task ? root.tags : [])].map((t) => t.name)),
      took: tookDays(task, kind, date, options.zone),
    });
  }
  return out;
}

/** The dashboard's records: leaves only, the last K.dashboardHistoryDays days. */
export function dashboardRecords(events: readonly CompletionEvent[], counted: Counted, facts: CountingFacts, today: LocalDate, zone: ZoneFn) {
  return completionRecords(events, counted, facts, { today, zone, leavesOnly: true, historyDays: K.dashboardHistoryDays });
}
