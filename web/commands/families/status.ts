// Status runs: completing, reopening and the completion policy, with the
// recurrence roll, auto-complete ancestors and an exact undo.
import type { IdGenerator } from '../../core/ids';
import type { TaskStatus } from '../../core/records/fields';
import type { Task, TimerState } from '../../core/records/records';
import { completionPayload } from '../../core/recurrence/completion';
import { missedOccurrences, nextDueForTask } from '../../core/recurrence/series';
import { ancestorStatusChanges, derivedStatusOf, hasLiveChildren, leavesUnder, treeIndexOf } from '../../core/tasks/tree';
import { replaceById } from '../../core/tasks/tree-index';
import { emptyResult, TaskCommandError, type CommandResult, type FieldExpectation, type Params, type RecordPatch } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { checkNow, eventIds, eventOp, requireTask, type CommandSnapshot } from './shared';

export interface StatusSnapshot extends CommandSnapshot {
  readonly timer?: TimerState | null;
}

export interface RolledTask {
  taskId: string;
  from: { dueDate: string | null; dueTime: string | null };
  to: { dueDate: string | null; dueTime: string | null };
  missed: number;
}

export interface StatusConsequences {
  stopTimerTaskIds: string[];
  rolled: RolledTask[];
}

export interface StatusChangeInput {
  id: string;
  status: TaskStatus;
}

type TaskPatch = Record<string, unknown>;

/** One patched task: its row before this command and the fields written. */
interface Patched {
  before: Task;
  patch: TaskPatch;
}

const UNDONE_FIELDS = ['status', 'completedAt', 'dueDate', 'dueTime', 'autoComplete'] as const;

/** Writes, patches and the exact inverse of a set of task patches. */
export function statusResult(
  patched: readonly Patched[],
  events: readonly WriteOp[],
  consequences: Record<string, unknown>,
): CommandResult {
  if (patched.length === 0) return { ...emptyResult, consequences };
  const writes: WriteOp[] = [];
  const patches: RecordPatch[] = [];
  const inverse: WriteOp[] = [];
  const fieldExpectations: FieldExpectation[] = [];
  for (const { before, patch } of patched) {
    writes.push({ kind: 'task.update', id: before.id, patch });
    patches.push({ entity: 'task', id: before.id, patch });
    const back: TaskPatch = {};
    for (const field of UNDONE_FIELDS) if (field in patch) back[field] = before[field];
    inverse.push({ kind: 'task.update', id: before.id, patch: back });
    for (const [field, written] of Object.entries(patch)) fieldExpectations.push({ entity: 'task', id: before.id, field, written });
  }
  const retract = eventIds(events);
  if (retract.length > 0) inverse.push({ kind: 'event.retract', ids: retract });
  return {
    patches,
    writes,
    events,
    undo: { labelKey: null, labelParams: {}, inverse, fieldExpectations },
    consequences,
  };
}

/**
 * A working copy of the tasks that takes patches. Patches wait until the rows
 * are read, then go in as one copy: a bulk change of many tasks copies the
 * array once, not once per task. A fresh array each time keeps the tree index.
 */
function workingTasks(snapshot: StatusSnapshot) {
  let tasks: readonly Task[] = snapshot.tasks;
  const patched = new Map<string, Patched>();
  let pending = new Set<string>();
  return {
    get tasks() {
      if (pending.size > 0) {
        tasks = replaceById(tasks, pending, (t) => ({ ...t, ...(patched.get(t.id) as Patched).patch }) as Task);
        pending = new Set();
      }
      return tasks;
    },
    patched,
    apply(id: string, patch: TaskPatch) {
      const entry = patched.get(id);
      if (entry) Object.assign(entry.patch, patch);
      else patched.set(id, { before: treeIndexOf(snapshot.tasks).byId.get(id) as Task, patch: { ...patch } });
      pending.add(id);
    },
  };
}

const dueText = (date: string | null, time: string | null): string | null =>
  date === null ? null : time ? `${date}T${time}` : date;

/** Applies status changes in order, then the auto-complete ancestors they move. */
export function applyStatusChanges(
  snapshot: StatusSnapshot,
  changes: readonly StatusChangeInput[],
  now: Date,
  ids: IdGenerator,
): { result: CommandResult; changed: string[] } {
  const nowText = now.toISOString();
  const zone = snapshot.zone;
  const work = workingTasks(snapshot);
  const events: WriteOp[] = [];
  const consequences: StatusConsequences = { stopTimerTaskIds: [], rolled: [] };
  const timerTask = snapshot.timer?.taskId ?? null;
  const changed: string[] = [];
  // The payload reads titles, lists, parents and efforts, which no status patch changes: the rows before it serve.
  const payloadOf = (id: string, due: { dueDate: string | null; dueTime: string | null }) =>
    completionPayload(snapshot, id, now, due, zone);

  for (const change of changes) {
    // A task not patched yet is the same row in the snapshot.
    if (work.patched.has(change.id)) continue;
    const task = treeIndexOf(snapshot.tasks).byId.get(change.id);
    if (!task || task.status === change.status) continue;
    const due = { dueDate: task.dueDate, dueTime: task.dueTime };
    const next = change.status === 'done' && task.recurrence && task.dueDate ? nextDueForTask(task, now, zone) : 'exhausted';
    if (next !== 'exhausted') {
      const missed = missedOccurrences(task, now, zone);
      work.apply(task.id, { status: 'todo', completedAt: nowText, dueDate: next.dueDate, dueTime: next.dueTime });
      const payload = payloadOf(task.id, due);
      events.push(eventOp(ids, nowText, task.id, 'done', { ...payload }));
      events.push(eventOp(ids, nowText, task.id, 'recurrenceRolled', {
        ...payload,
        from: dueText(due.dueDate, due.dueTime),
        to: dueText(next.dueDate, next.dueTime),
        missed,
      }));
      consequences.rolled.push({ taskId: task.id, from: due, to: { dueDate: next.dueDate, dueTime: next.dueTime }, missed });
    } else {
      work.apply(task.id, { status: change.status, completedAt: change.status === 'done' ? nowText : null });
      if (change.status === 'done') {
        events.push(eventOp(ids, nowText, task.id, 'done', { ...payloadOf(task.id, due) }));
        if (timerTask === task.id) consequences.stopTimerTaskIds.push(task.id);
      } else {
        events.push(eventOp(ids, nowText, task.id, 'statusChanged', { taskTitle: task.title, status: change.status, from: task.status }));
      }
    }
    changed.push(task.id);
  }

  // An ancestor's status follows its leaves only, so the rows after the changes serve for every ancestor.
  const settled = work.tasks;
  const seen = new Set<string>();
  for (const id of changed) {
    for (const anc of ancestorStatusChanges(settled, id)) {
      if (seen.has(anc.id) || work.patched.has(anc.id)) continue;
      seen.add(anc.id);
      const ancestor = treeIndexOf(settled).byId.get(anc.id) as Task;
      work.apply(anc.id, { status: anc.status, completedAt: anc.status === 'done' ? nowText : null });
      if (anc.status === 'done') {
        events.push(eventOp(ids, nowText, anc.id, 'done', { ...payloadOf(anc.id, ancestor) }));
        if (timerTask === anc.id) consequences.stopTimerTaskIds.push(anc.id);
      } else {
        events.push(eventOp(ids, nowText, anc.id, 'statusChanged', {
          taskTitle: ancestor.title, status: anc.status, from: anc.from, auto: true,
        }));
      }
    }
  }
  return { result: statusResult([...work.patched.values()], events, { ...consequences }), changed };
}

function withLabel(result: CommandResult, labelKey: string | null, labelParams: Params): CommandResult {
  return result.undo ? { ...result, undo: { ...result.undo, labelKey, labelParams } } : result;
}

/** The leaf with the latest completion; the later one in task order on a tie. */
function lastCompletedLeaf(leaves: readonly Task[]): Task | null {
  let best: Task | null = null;
  for (const leaf of leaves) {
    if (leaf.status !== 'done') continue;
    if (best === null || (leaf.completedAt ?? '') >= (best.completedAt ?? '')) best = leaf;
  }
  return best;
}

export function setTaskStatus(snapshot: StatusSnapshot, taskId: string, status: TaskStatus, now: string, ids: IdGenerator): CommandResult {
  const at = checkNow(now);
  const task = requireTask(snapshot.tasks, taskId);
  if (task.autoComplete && hasLiveChildren(snapshot.tasks, task.id)) {
    const leaves = leavesUnder(snapshot.tasks, task.id).filter((t) => t.id !== task.id);
    if (status === 'done') {
      const { result, changed } = applyStatusChanges(
        snapshot, leaves.filter((l) => l.status !== 'done').map((l) => ({ id: l.id, status: 'done' })), at, ids);
      return withLabel(result, 'toast.doneWithSub', { title: task.title, n: changed.length });
    }
    if (status === 'todo' && task.status === 'done') {
      const leaf = lastCompletedLeaf(leaves);
      if (!leaf) return emptyResult;
      const { result } = applyStatusChanges(snapshot, [{ id: leaf.id, status: 'todo' }], at, ids);
      return withLabel(result, 'toast.reopened', { title: task.title });
    }
    if (status === task.status) return emptyResult;
    throw new TaskCommandError('derivedStatus', task.id);
  }
  if (status === task.status) return emptyResult;
  const { result } = applyStatusChanges(snapshot, [{ id: task.id, status }], at, ids);
  const rolled = (result.consequences as StatusConsequences | undefined)?.rolled.find((r) => r.taskId === task.id);
  if (rolled) return withLabel(result, 'toast.doneNext', { title: task.title, date: rolled.to.dueDate, time: rolled.to.dueTime });
  if (status === 'done') return withLabel(result, 'toast.done', { title: task.title });
  if (task.status === 'done') return withLabel(result, 'toast.reopened', { title: task.title });
  return result;
}

export function setCompletionPolicy(
  snapshot: StatusSnapshot,
  input: { taskId: string; autoComplete: boolean },
  now: string,
  ids: IdGenerator,
): CommandResult {
  checkNow(now);
  const task = requireTask(snapshot.tasks, input.taskId);
  if (task.autoComplete === input.autoComplete) return emptyResult;
  const patch: TaskPatch = { autoComplete: input.autoComplete };
  const events: WriteOp[] = [eventOp(ids, now, task.id, 'edited', {
    taskTitle: task.title, field: 'completionPolicy', from: task.autoComplete, to: input.autoComplete,
  })];
  const stopTimerTaskIds: string[] = [];
  let label: string | null = null;
  if (input.autoComplete && hasLiveChildren(snapshot.tasks, task.id)) {
    const derived = derivedStatusOf(snapshot.tasks, task.id);
    if (derived !== task.status) {
      patch.status = derived;
      patch.completedAt = derived === 'done' ? now : null;
      if (derived === 'done') {
        events.push(eventOp(ids, now, task.id, 'done', { ...completionPayload(snapshot, task.id, now, task, snapshot.zone) }));
        if (snapshot.timer?.taskId === task.id) stopTimerTaskIds.push(task.id);
        label = 'toast.done';
      } else {
        events.push(eventOp(ids, now, task.id, 'statusChanged', { taskTitle: task.title, status: derived, from: task.status, auto: true }));
      }
    }
  }
  const result = statusResult([{ before: task, patch }], events, { stopTimerTaskIds, rolled: [] });
  return label ? withLabel(result, label, { title: task.title }) : result;
}

export function bulkSetStatus(
  snapshot: StatusSnapshot,
  input: { taskIds: readonly string[]; status: TaskStatus },
  now: string,
  ids: IdGenerator,
): CommandResult {
  const at = checkNow(now);
  const needs = (t: Task) => (input.status === 'done' ? t.status !== 'done' : input.status === 'todo' && t.status === 'done');
  const collected: StatusChangeInput[] = [];
  const taken = new Set<string>();
  const take = (t: Task) => {
    if (taken.has(t.id)) return;
    taken.add(t.id);
    collected.push({ id: t.id, status: input.status });
  };
  for (const id of input.taskIds) {
    const task = treeIndexOf(snapshot.tasks).byId.get(id);
    if (!task) continue;
    if (hasLiveChildren(snapshot.tasks, task.id)) {
      if (!task.autoComplete && needs(task)) take(task);
      for (const leaf of leavesUnder(snapshot.tasks, task.id)) if (needs(leaf)) take(leaf);
    } else if (needs(task)) take(task);
  }
  if (collected.length === 0) return emptyResult;
  const { result, changed } = applyStatusChanges(snapshot, collected, at, ids);
  return withLabel(result, input.status === 'done' ? 'toast.bulkDone' : 'toast.bulkReopened', { n: changed.length });
}
