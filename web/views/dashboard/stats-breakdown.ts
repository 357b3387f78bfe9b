// The dashboard's breakdowns: the open work by priority, progress by project
// and by tag, and tracked time against the estimate per project.
import type { LocalDate } from '../../core/calendar/local-date';
import { toEpochMs, tryEpochMs, type InstantInput } from '../../core/calendar/zone';
import { K } from '../../core/k';
import type { Quadrant } from '../../core/records/fields';
import { dueDateOf, dueStateOf, isDueSoon, quadrantOf } from '../../core/tasks/due';
import type { Clock } from './stats-figures';
import type { CompletionRecord, Counted, StatsTask } from './stats-counted';

export type MixKey = Quadrant | 'none';
export const mixKeys: readonly MixKey[] = Object.freeze(['do', 'schedule', 'delegate', 'drop', 'none'] as const);

export type ProjectRow = {
  readonly projectId: string | null;
  readonly done: number;
  readonly total: number;
  readonly pointsDone: number;
  readonly pointsTotal: number;
  readonly overdue: number;
  readonly dueSoon: number;
  readonly dueFrom: LocalDate | null;
  readonly dueTo: LocalDate | null;
  readonly periodDone: number;
  readonly periodPoints: number;
};
export type TagRow = { readonly tag: string | null; readonly done: number; readonly total: number; readonly periodDone: number; readonly periodPoints: number };
export type EstimateRow = { readonly projectId: string; readonly spentSeconds: number; readonly estimateSeconds: number; readonly percent: number; readonly over: boolean };
export type RunningTimer = { readonly taskId: string; readonly segmentStartedAt: string | null } | null;

const sum = <T,>(items: readonly T[], of: (item: T) => number) => items.reduce((n, item) => n + of(item), 0);

function leavesByRoot(counted: Counted): Map<string, StatsTask[]> {
  const out = new Map<string, StatsTask[]>();
  for (const leaf of counted.leaves) {
    const root = counted.rootOf.get(leaf.id) as string; // every counted task has a root
    const list = out.get(root);
    if (list) list.push(leaf);
    else out.set(root, [leaf]);
  }
  return out;
}

export function priorityMix(counted: Counted): Record<MixKey, { tasks: number; points: number }> {
  const byRoot = leavesByRoot(counted);
  const mix = Object.fromEntries(mixKeys.map((k) => [k, { tasks: 0, points: 0 }])) as Record<MixKey, { tasks: number; points: number }>;
  for (const top of counted.tops) {
    if (top.status === 'done') continue;
    const slot = mix[quadrantOf(top.importance, top.urgency) ?? 'none'];
    slot.tasks += 1;
    slot.points += sum(byRoot.get(top.id) ?? [], (t) => t.effort);
  }
  return mix;
}

function projectRow(projectId: string | null, leaves: readonly StatsTask[], tops: readonly StatsTask[], records: readonly CompletionRecord[], clock: Clock): ProjectRow {
  const done = leaves.filter((t) => t.status === 'done');
  const open = leaves.filter((t) => t.status !== 'done');
  const dues = tops.filter((t) => t.status !== 'done').flatMap((t) => dueDateOf(t) ?? []).sort();
  return {
    projectId,
    done: done.length,
    total: leaves.length,
    pointsDone: sum(done, (t) => t.effort),
    pointsTotal: sum(leaves, (t) => t.effort),
    overdue: open.filter((t) => dueStateOf(t, clock.now, clock.zone) === 'overdue').length,
    dueSoon: open.filter((t) => dueStateOf(t, clock.now, clock.zone) !== 'overdue' && isDueSoon(t, clock.today)).length,
    dueFrom: dues[0] ?? null,
    dueTo: dues[dues.length - 1] ?? null,
    periodDone: records.length,
    periodPoints: sum(records, (r) => r.points),
  };
}

export type ProjectFigures = { readonly all: ProjectRow[]; readonly top: ProjectRow[]; readonly noProject: ProjectRow | null };

/** Rows of the visible projects (only the scope when scoped), most active first. */
export function projectRows(counted: Counted, projectIds: readonly string[], scope: string | null, periodRecords: readonly CompletionRecord[], clock: Clock): ProjectFigures {
  const ofRoot = (t: StatsTask) => counted.projectsOfRoot(counted.rootOf.get(t.id) as string);
  const order = scope === null ? projectIds : projectIds.filter((p) => p === scope);
  const rows = order.flatMap((id, at) => {
    const leaves = counted.leaves.filter((t) => ofRoot(t).includes(id));
    if (leaves.length === 0) return [];
    const row = projectRow(id, leaves, counted.tops.filter((t) => ofRoot(t).includes(id)), periodRecords.filter((r) => r.projectIds.includes(id)), clock);
    return [{ row, at }];
  });
  rows.sort((a, b) => b.row.periodDone - a.row.periodDone || b.row.periodPoints - a.row.periodPoints || a.at - b.at);
  const all = rows.map((r) => r.row);
  let noProject: ProjectRow | null = null;
  if (scope === null) {
    const leaves = counted.leaves.filter((t) => ofRoot(t).length === 0);
    if (leaves.length > 0) {
      noProject = projectRow(null, leaves, counted.tops.filter((t) => ofRoot(t).length === 0), periodRecords.filter((r) => r.projectIds.length === 0), clock);
    }
  }
  return { all, top: all.slice(0, K.dashBreakdownTop), noProject };
}

/** Tracked seconds of a task: live entries (a negative total counts as 0) plus the running segment. */
function trackedSeconds(taskId: string, totals: ReadonlyMap<string, number>, running: RunningTimer, now: InstantInput): number {
  let seconds = Math.max(0, totals.get(taskId) ?? 0);
  if (running?.taskId === taskId && running.segmentStartedAt !== null) {
    const started = tryEpochMs(running.segmentStartedAt);
    if (started !== null) seconds += Math.max(0, Math.floor((toEpochMs(now) - started) / 1000));
  }
  return seconds;
}

export function timeVsEstimate(counted: Counted, rows: readonly ProjectRow[], totals: ReadonlyMap<string, number>, running: RunningTimer, now: InstantInput): EstimateRow[] {
  return rows.flatMap((row) => {
    const id = row.projectId;
    if (id === null) return [];
    const leaves = counted.leaves.filter((t) => (t.estimateSeconds ?? 0) > 0 && counted.projectsOfRoot(counted.rootOf.get(t.id) as string).includes(id));
    if (leaves.length === 0) return [];
    const estimateSeconds = sum(leaves, (t) => t.estimateSeconds ?? 0);
    const spentSeconds = sum(leaves, (t) => trackedSeconds(t.id, totals, running, now));
    return [{ projectId: id, spentSeconds, estimateSeconds, percent: Math.round((spentSeconds / estimateSeconds) * 100), over: spentSeconds > estimateSeconds }];
  });
}

export type TagFigures = { readonly tags: TagRow[]; readonly noTag: TagRow | null };

export function tagRows(counted: Counted, tagOrder: readonly string[], compareNames: (a: string, b: string) => number, periodRecords: readonly CompletionRecord[]): TagFigures {
  const namesOf = (t: StatsTask): Set<string> => {
    const root = counted.byId.get(counted.rootOf.get(t.id) as string);
    return new Set([...t.tags, ...(root ? root.tags : [])].map((tag) => tag.name));
  };
  const leafTags = counted.leaves.map((leaf) => ({ leaf, names: namesOf(leaf) }));
  const position = new Map(tagOrder.map((name, i) => [name, i]));
  const rank = (name: string) => position.get(name) ?? Number.MAX_SAFE_INTEGER;
  const names = [...new Set(leafTags.flatMap((l) => [...l.names]))].sort((a, b) => rank(a) - rank(b) || compareNames(a, b));
  const row = (tag: string | null, has: (names: Set<string>) => boolean, records: readonly CompletionRecord[]): TagRow => {
    const carrying = leafTags.filter((l) => has(l.names));
    return {
      tag, total: carrying.length, done: carrying.filter((l) => l.leaf.status === 'done').length,
      periodDone: records.length, periodPoints: sum(records, (r) => r.points),
    };
  };
  const rows = names.map((n) => row(n, (s) => s.has(n), periodRecords.filter((r) => r.tags.includes(n))));
  rows.sort((a, b) => b.total - a.total); // Array.prototype.sort is stable
  const untagged = row(null, (s) => s.size === 0, periodRecords.filter((r) => r.tags.length === 0));
  return { tags: rows.slice(0, K.dashBreakdownTop), noTag: untagged.total > 0 ? untagged : null };
}
