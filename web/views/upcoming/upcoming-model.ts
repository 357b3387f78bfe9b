// The upcoming view's buckets: open tasks by due date, soonest first, with the
// done rows that stay for a moment (or always, with show done) beside them.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, type InstantInput, type ZoneFn } from '../../core/calendar/zone';
import { compareByPriorityDue, dateBucketOf, dueDateOf, weekEndOf, type CompareTitles, type DateBucket, type WeekSettings } from '../../core/tasks/due';
import { inProjectScope } from '../../core/tasks/scope';
import type { TaskRow, WorkspaceModel } from '../../commands/read-model/workspace-model';
import { projectScopeOf } from '../models/read-queries';
import { taskCardOf, type CardContext, type CardFacts, type TaskCard } from '../models/task-card';
import { rowsById } from '../models/view-index';

export const UPCOMING_KEYS = ['overdue', 'today', 'tomorrow', 'week', 'next', 'later', 'none'] as const;
export type UpcomingKey = (typeof UPCOMING_KEYS)[number];

const RULE_BUCKET: Readonly<Record<UpcomingKey, DateBucket>> = {
  overdue: 'overdue', today: 'today', tomorrow: 'tomorrow', week: 'laterThisWeek', next: 'nextWeek', later: 'later', none: 'noDate',
};
const KEY_OF = Object.fromEntries(UPCOMING_KEYS.map((k) => [RULE_BUCKET[k], k])) as Record<DateBucket, UpcomingKey>;

/** The task-rules name of a bucket key, for the move a drop asks for. */
export const ruleBucketOf = (key: UpcomingKey): DateBucket => RULE_BUCKET[key];

export type UpcomingRow = { readonly task: TaskCard; readonly parentTitle: string | null; readonly doneOn: LocalDate | null };
export type UpcomingBucketModel = {
  readonly key: UpcomingKey;
  readonly rows: readonly UpcomingRow[];
  readonly count: number;
  readonly range: { readonly start: LocalDate; readonly end: LocalDate } | null;
};
export type UpcomingModel = {
  readonly buckets: readonly UpcomingBucketModel[];
  readonly caughtUp: boolean;
  readonly nothingComingUp: boolean;
  readonly order: readonly string[];
};

export type UpcomingInput = {
  readonly model: WorkspaceModel;
  readonly now: InstantInput;
  readonly zone?: ZoneFn;
  readonly scope: string | null;
  readonly week: WeekSettings;
  readonly compareTitles: CompareTitles;
  readonly showDone: boolean;
  readonly lingering: ReadonlySet<string>;
  readonly facts?: CardFacts;
};

export type Candidate = { readonly row: TaskRow; readonly key: UpcomingKey; readonly open: boolean; readonly doneOn: LocalDate | null };

/** A row the view may list: live, and a subtask only with a due date. */
export const listedRow = ({ task }: TaskRow): boolean =>
  (task.deletedAt ?? null) === null && (task.parentId === null || dueDateOf(task) !== null);

/** Live rows in scope, each once, leaving out subtasks without a due date. */
function scopedRows(input: Pick<UpcomingInput, 'model' | 'scope'>): TaskRow[] {
  const scope = projectScopeOf(input.model, input.scope);
  const seen = new Set<string>();
  const out: TaskRow[] = [];
  for (const row of input.model.tasks) {
    const { task } = row;
    if (seen.has(task.id) || (task.deletedAt ?? null) !== null) continue;
    seen.add(task.id);
    if (!listedRow(row)) continue;
    if (!inProjectScope(row.rootId, scope)) continue;
    out.push(row);
  }
  return out;
}

export function candidateOf(row: TaskRow, today: LocalDate, input: UpcomingInput): Candidate | null {
  const { task } = row;
  const due = dueDateOf(task);
  const key = KEY_OF[dateBucketOf(due, today, input.week)];
  if (task.status !== 'done') return { row, key, open: true, doneOn: null };
  const lingering = input.lingering.has(task.id);
  if (!lingering && !input.showDone) return null;
  // Done work from an earlier day reads as finished today, not as overdue.
  if (key === 'overdue' && !lingering) {
    const doneOn = task.completedAt ? localDateOf(task.completedAt, input.zone) : due;
    return { row, key: 'today', open: false, doneOn };
  }
  return { row, key, open: false, doneOn: null };
}

function rangeOf(key: UpcomingKey, today: LocalDate, week: WeekSettings): UpcomingBucketModel['range'] {
  const end = weekEndOf(today, week);
  if (key === 'week') return { start: addDays(today, 2), end };
  if (key === 'next') return { start: addDays(end, 1), end: addDays(end, 7) };
  return null;
}

/** The candidates of each bucket, sorted as the bucket lists them. */
export function sortedCandidates(input: UpcomingInput): Map<UpcomingKey, Candidate[]> {
  const today = localDateOf(input.now, input.zone);
  const groups = new Map<UpcomingKey, Candidate[]>(UPCOMING_KEYS.map((k) => [k, []]));
  for (const row of scopedRows(input)) {
    const c = candidateOf(row, today, input);
    if (c !== null) groups.get(c.key)?.push(c);
  }
  for (const list of groups.values()) list.sort((a, b) => compareByPriorityDue(a.row.task, b.row.task, input.compareTitles));
  return groups;
}

export const cardContextOf = (input: UpcomingInput): CardContext =>
  ({ model: input.model, now: input.now, ...(input.zone ? { zone: input.zone } : {}), ...(input.facts ? { facts: input.facts } : {}) });

/** The drawn row of a candidate, with its direct parent's title. */
export function upcomingRowOf(c: Candidate, context: CardContext, byId: ReadonlyMap<string, TaskRow>): UpcomingRow {
  const parentId = c.row.task.parentId;
  // Only the direct parent is read: a looping chain is never walked.
  const parentTitle = parentId === null ? null : (byId.get(parentId)?.task.title ?? null);
  return { task: taskCardOf(c.row, context), parentTitle, doneOn: c.doneOn };
}

/** A bucket's sorted candidates and their drawn rows, at the same places. */
export type BucketRows = { readonly candidates: readonly Candidate[]; readonly rows: readonly UpcomingRow[] };

/** The model from the buckets' drawn rows. */
export function upcomingFrom(input: UpcomingInput, groups: ReadonlyMap<UpcomingKey, BucketRows>): UpcomingModel {
  const today = localDateOf(input.now, input.zone);
  const buckets: UpcomingBucketModel[] = [];
  for (const key of UPCOMING_KEYS) {
    const group = groups.get(key);
    if (group === undefined || group.rows.length === 0) continue;
    let count = 0;
    for (const c of group.candidates) if (c.open) count += 1;
    buckets.push({ key, rows: group.rows, count, range: rangeOf(key, today, input.week) });
  }
  const has = (k: UpcomingKey) => buckets.some((b) => b.key === k);
  return {
    buckets,
    caughtUp: !has('overdue') && !has('today') && (['tomorrow', 'week', 'next', 'later'] as const).some(has),
    nothingComingUp: buckets.length === 0,
    order: buckets.flatMap((b) => b.rows.map((r) => r.task.id)),
  };
}

/** Each bucket's candidates with a row drawn for every one. */
export function drawnBuckets(input: UpcomingInput, groups: ReadonlyMap<UpcomingKey, readonly Candidate[]>): Map<UpcomingKey, BucketRows> {
  const byId = rowsById(input.model);
  const context = cardContextOf(input);
  const out = new Map<UpcomingKey, BucketRows>();
  for (const [key, candidates] of groups) out.set(key, { candidates, rows: candidates.map((c) => upcomingRowOf(c, context, byId)) });
  return out;
}

export function upcomingModel(input: UpcomingInput): UpcomingModel {
  return upcomingFrom(input, drawnBuckets(input, sortedCandidates(input)));
}

/** Open tasks per bucket key (all seven, 0 when empty), for the sidebar and others. */
export function upcomingCounts(input: Pick<UpcomingInput, 'model' | 'now' | 'zone' | 'scope' | 'week'>): Record<UpcomingKey, number> {
  const today = localDateOf(input.now, input.zone);
  const counts = Object.fromEntries(UPCOMING_KEYS.map((k) => [k, 0])) as Record<UpcomingKey, number>;
  for (const row of scopedRows(input)) {
    if (row.task.status !== 'done') counts[KEY_OF[dateBucketOf(dueDateOf(row.task), today, input.week)]] += 1;
  }
  return counts;
}
