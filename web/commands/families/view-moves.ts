// Drops in the board, matrix, calendar, timeline and upcoming views: what each
// changes on the task, or why nothing changes.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import { localDateOf, type ZoneFn } from '../../core/calendar/zone';
import type { IdGenerator } from '../../core/ids';
import type { Level } from '../../core/levels';
import type { TaskStatus } from '../../core/records/fields';
import type { Task } from '../../core/records/records';
import { checkTaskDates, type DateViolation } from '../../core/tasks/dates';
import { dateBucketOf, quadrantOf, weekEndOf, type DateBucket, type WeekSettings } from '../../core/tasks/due';
import { hasLiveChildren } from '../../core/tasks/tree';
import type { WriteOp } from '../store-shapes';
import { levelsForQuadrant, type Quadrant } from './links-nav';
import { eventIds, eventOp, liveTaskOf, rowOfOp } from './shared';

export type ViewMove =
  | { kind: 'boardStatus'; taskId: string; status: TaskStatus }
  | { kind: 'boardLevel'; taskId: string; field: 'importance' | 'urgency'; level: Level }
  | { kind: 'quadrant'; taskId: string; quadrant: Quadrant }
  | { kind: 'calendarDay'; taskId: string; date: LocalDate }
  | { kind: 'calendarSlot'; taskId: string; date: LocalDate; time: string }
  | { kind: 'calendarAllDay'; taskId: string; date: LocalDate }
  | { kind: 'timelineMove'; taskId: string; days: number }
  | { kind: 'timelineResize'; taskId: string; edge: 'start' | 'end'; date: LocalDate }
  | { kind: 'upcomingBucket'; taskId: string; bucket: DateBucket };

export interface ViewMoveInput {
  tasks: readonly Task[];
  weekInfo: WeekSettings & { weekend?: readonly number[] };
  zone?: ZoneFn;
  actor?: { id: string; name: string } | null;
}

export type ViewMoveAnswer =
  | { ok: false; reason: string; violations?: DateViolation[] }
  | { ok: true; kind: 'delegate'; command: 'setTaskStatus'; input: { taskId: string; status: TaskStatus } }
  | { ok: true; kind: 'write'; patches: { id: string; patch: Record<string, unknown> }[]; writes: WriteOp[]; events: WriteOp[]; undo: { writes: WriteOp[] } };

/** The date a drop into an upcoming bucket gives, or null when the bucket has none. */
export function bucketDate(bucket: DateBucket, today: LocalDate, week: WeekSettings): LocalDate | null {
  const end = weekEndOf(today, week);
  const dates: Partial<Record<DateBucket, LocalDate>> = {
    today, tomorrow: addDays(today, 1), laterThisWeek: addDays(today, 2), nextWeek: addDays(end, 1), later: addDays(end, 8),
  };
  const date = dates[bucket] ?? null;
  return date !== null && dateBucketOf(date, today, week) === bucket ? date : null;
}

type Patch = Record<string, unknown>;

function datePatch(task: Task, move: ViewMove, today: LocalDate, week: WeekSettings): Patch | string {
  switch (move.kind) {
    case 'calendarDay': return { dueDate: move.date };
    case 'calendarSlot': return { dueDate: move.date, dueTime: move.time };
    case 'calendarAllDay': return { dueDate: move.date, dueTime: null, reminderOffsetMin: null };
    case 'timelineMove': {
      const patch: Patch = {};
      if (task.startDate) patch.startDate = addDays(task.startDate, move.days);
      if (task.dueDate) patch.dueDate = addDays(task.dueDate, move.days);
      return patch;
    }
    case 'timelineResize':
      if (move.edge === 'start') return { startDate: task.dueDate && move.date > task.dueDate ? task.dueDate : move.date };
      return { dueDate: task.startDate && move.date < task.startDate ? task.startDate : move.date };
    case 'upcomingBucket': {
      if (move.bucket === 'overdue') return 'overdueTarget';
      if (move.bucket === 'noDate') return { dueDate: null, dueTime: null, reminderOffsetMin: null, recurrence: null };
      const date = bucketDate(move.bucket, today, week);
      return date === null ? 'emptyBucket' : { dueDate: date };
    }
    default: throw new RangeError(`unknown move: ${JSON.stringify(move)}`);
  }
}

const DATE_FIELDS = ['startDate', 'dueDate', 'dueTime', 'reminderOffsetMin', 'recurrence'] as const;

export function applyViewMove(input: ViewMoveInput, move: ViewMove, now: Date, ids: IdGenerator): ViewMoveAnswer {
  const task = liveTaskOf(input.tasks, move.taskId);
  if (!task) return { ok: false, reason: 'notFound' };
  const nowText = now.toISOString();
  const actor = { actorId: input.actor?.id ?? null, actorName: input.actor?.name ?? null };
  // Only event rows pass through here; the store checks the row when it applies it.
  const withActor = (e: WriteOp): WriteOp => ({ ...e, row: { ...rowOfOp(e), ...actor } }) as WriteOp;
  if (move.kind === 'boardStatus') {
    if (task.autoComplete && hasLiveChildren(input.tasks, task.id)) return { ok: false, reason: 'autoParent' };
    if (task.status === move.status) return { ok: false, reason: 'unchanged' };
    return { ok: true, kind: 'delegate', command: 'setTaskStatus', input: { taskId: task.id, status: move.status } };
  }
  let patch: Patch;
  let events: WriteOp[];
  if (move.kind === 'boardLevel' || move.kind === 'quadrant') {
    const from = { importance: task.importance, urgency: task.urgency };
    const to = move.kind === 'quadrant' ? levelsForQuadrant(from, move.quadrant) : { ...from, [move.field]: move.level };
    if (to.importance === from.importance && to.urgency === from.urgency) return { ok: false, reason: 'unchanged' };
    patch = { ...to };
    events = [eventOp(ids, nowText, task.id, 'edited', {
      taskTitle: task.title, field: 'priority', from, to,
      quadrantFrom: quadrantOf(from.importance, from.urgency), quadrantTo: quadrantOf(to.importance, to.urgency),
    })];
  } else {
    const today = localDateOf(now, input.zone);
    const planned = datePatch(task, move, today, input.weekInfo);
    if (typeof planned === 'string') return { ok: false, reason: planned };
    const changed = DATE_FIELDS.filter((f) => f in planned && JSON.stringify(planned[f]) !== JSON.stringify(task[f] ?? null));
    if (changed.length === 0) return { ok: false, reason: 'unchanged' };
    const check = checkTaskDates(task, planned);
    if (!check.ok) return { ok: false, reason: 'invalid', violations: check.violations };
    patch = planned;
    events = changed.map((field) => eventOp(ids, nowText, task.id, 'edited', { taskTitle: task.title, field, from: task[field], to: planned[field] }));
  }
  events = events.map(withActor);
  const back: Patch = Object.fromEntries(Object.keys(patch).map((f) => [f, (task as unknown as Patch)[f] ?? null]));
  return {
    ok: true,
    kind: 'write',
    patches: [{ id: task.id, patch }],
    writes: [{ kind: 'task.update', id: task.id, patch, guard: task.updatedAt }],
    events,
    undo: { writes: [{ kind: 'task.update', id: task.id, patch: back }, { kind: 'event.retract', ids: eventIds(events) }] },
  };
}
