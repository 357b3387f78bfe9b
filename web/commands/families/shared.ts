// Small pieces every command family uses: the time check, live-task lookup,
// activity events and the usual refusals.
import type { IdGenerator } from '../../core/ids';
import type { List, Task } from '../../core/records/records';
import { tryEpochMs, type ZoneFn } from '../../core/calendar/zone';
import { isLive } from '../../core/tasks/live';
import { isIndexed, positionOf } from '../../core/tasks/tree-index';
import { CommandRefusedError, TaskCommandError, type Params, type UndoPlan } from '../definitions';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';

/** What the commands read beyond the data snapshot, where the caller has it. */
export interface CommandSnapshot extends DataSnapshot {
  readonly zone?: ZoneFn;
}

/** The command time as a date; a time that is not a date refuses the command. */
export function checkNow(now: string): Date {
  const ms = tryEpochMs(now);
  if (ms === null) throw new TaskCommandError('invalidNow', now);
  return new Date(ms);
}

/** The first live row with the id: through the array's index when it has one (an edited array does), else by a scan. */
export function liveTaskOf(tasks: readonly Task[], id: string): Task | undefined {
  if (!isIndexed(tasks)) return tasks.find((t) => t.id === id && isLive(t));
  const at = positionOf(tasks, id, true);
  return at < 0 ? undefined : tasks[at];
}

/** The live task, else a `TaskCommandError` "notFound". */
export function requireTask(tasks: readonly Task[], id: string): Task {
  const task = liveTaskOf(tasks, id);
  if (!task) throw new TaskCommandError('notFound', id);
  return task;
}

/** The live task, else a refusal "task.notFound". */
export function refuseMissingTask(tasks: readonly Task[], id: string): Task {
  const task = liveTaskOf(tasks, id);
  if (!task) throw new CommandRefusedError('task.notFound');
  return task;
}

export function liveListOf(lists: readonly List[], id: string): List | undefined {
  return lists.find((l) => l.id === id && isLive(l));
}

/** The row an op carries, for the ops that carry one. */
export function rowOfOp(op: WriteOp): Readonly<Record<string, unknown>> | undefined {
  return 'row' in op ? (op.row as Readonly<Record<string, unknown>>) : undefined;
}

export function eventOp(ids: IdGenerator, now: string, taskId: string, kind: string, payload: Params): WriteOp {
  return {
    kind: 'event.append',
    row: { id: ids.next('evt'), at: now, entityType: 'task', entityId: taskId, taskId, kind, payload },
  };
}

/** The ids of "event.append" ops, for the retraction an undo ends with. */
export function eventIds(events: readonly WriteOp[]): string[] {
  const out: string[] = [];
  for (const e of events) {
    if (e.kind === 'event.append') out.push(e.row.id);
  }
  return out;
}

export function undoOf(inverse: readonly WriteOp[], labelKey: string | null = null, labelParams: Params = {}): UndoPlan {
  return { labelKey, labelParams, inverse, fieldExpectations: [] };
}

/** Live lists sorted by order, then id. */
export function sortedLiveLists(lists: readonly List[]): List[] {
  return lists.filter(isLive).sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
