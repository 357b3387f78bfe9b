// Outline moves inside one list: where a task sits, its memberships, the home
// list of its subtree, and the derived status of the parents it leaves and joins.
import type { IdGenerator } from '../../core/ids';
import type { Task } from '../../core/records/records';
import { completionPayload } from '../../core/recurrence/completion';
import { indentTarget, moveInOutline, moveSibling, outdentTarget, type OutlineMove, type OutlineZone } from '../../core/tasks/outline';
import { ancestorIdsOf, autoCompleteChangesOf, treeIndexOf } from '../../core/tasks/tree';
import { replaceById } from '../../core/tasks/tree-index';
import { CommandRefusedError, emptyResult, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { outlineMoveInverse, outlineMoveShape, outlineMoveWrites, moveUpdate } from './outline-move-ops';
import { outlineNodes, rootOrderOf } from './placement';
import { eventIds, eventOp, liveListOf, undoOf } from './shared';
import type { StatusSnapshot } from './status';
import { stopTimerFor } from './timer-stop';

export interface OutlineSnapshot extends StatusSnapshot {
  readonly deviceId?: string;
}

export interface MovePlanned {
  writes: WriteOp[];
  events: WriteOp[];
  inverse: WriteOp[];
}

/** The writes, events and inverse of one outline move plan. */
export function applyOutlineMove(
  snapshot: OutlineSnapshot,
  taskId: string,
  plan: OutlineMove,
  listId: string | null,
  now: string,
  ids: IdGenerator,
  newRootLists?: readonly string[],
  alreadyWritten?: ReadonlySet<string>,
): MovePlanned {
  const shape = outlineMoveShape(snapshot, taskId, plan, newRootLists);
  const { task, newParent } = shape;
  const writes = outlineMoveWrites(snapshot, shape, listId);
  const inverse = outlineMoveInverse(snapshot, shape, listId);

  const events: WriteOp[] = [];
  if (task.parentId !== newParent) events.push(eventOp(ids, now, taskId, 'moved', { taskTitle: task.title, from: task.parentId, to: newParent }));

  const written = new Set<string>(alreadyWritten);
  for (const u of plan.updates) written.add(u.id);
  for (const t of shape.rehomed) written.add(t.id);
  const fix = statusFixUp(snapshot, task, newParent, now, ids, written);
  return {
    writes: [...writes, ...fix.writes],
    events: [...events, ...fix.events],
    inverse: [...inverse, ...fix.inverse],
  };
}

/** Auto-complete parents the move leaves or joins take their derived status in the same batch. */
function statusFixUp(
  snapshot: OutlineSnapshot,
  task: Task,
  newParent: string | null,
  now: string,
  ids: IdGenerator,
  written: ReadonlySet<string>,
): MovePlanned {
  const tasks = task.parentId === newParent ? snapshot.tasks
    : replaceById(snapshot.tasks, [task.id], (t) => ({ ...t, parentId: newParent }));
  const concerned = new Set<string>();
  if (newParent !== null) for (const id of [newParent, ...ancestorIdsOf(tasks, newParent)]) concerned.add(id);
  if (task.parentId !== null) for (const id of [task.parentId, ...ancestorIdsOf(snapshot.tasks, task.parentId)]) concerned.add(id);
  const out: MovePlanned = { writes: [], events: [], inverse: [] };
  const doneIds = new Set<string>();
  const doneEvents: WriteOp[] = [];
  const { byId } = treeIndexOf(snapshot.tasks);
  for (const change of autoCompleteChangesOf(tasks, concerned)) {
    const row = byId.get(change.id) as Task;
    const done = change.status === 'done';
    out.writes.push({
      kind: 'task.update', id: row.id, patch: { status: change.status, completedAt: done ? now : null },
      ...(written.has(row.id) ? {} : { guard: row.updatedAt }),
    });
    out.inverse.push({ kind: 'task.update', id: row.id, patch: { status: row.status, completedAt: row.completedAt } });
    if (done) {
      const payload = { ...completionPayload({ ...snapshot, tasks }, row.id, now, row, snapshot.zone), points: 0 };
      const event = eventOp(ids, now, row.id, 'done', payload);
      out.events.push(event);
      doneEvents.push(event);
      doneIds.add(row.id);
    } else {
      out.events.push(eventOp(ids, now, row.id, 'statusChanged', { taskTitle: row.title, status: change.status, from: row.status, auto: true }));
    }
  }
  const stop = stopTimerFor(snapshot.timer ? { state: snapshot.timer, deviceId: snapshot.deviceId ?? '' } : null, doneIds, snapshot.tasks, now, ids);
  if (stop) {
    out.writes.push(...stop.writes);
    out.events.push(...stop.events);
  }
  const retract = eventIds(doneEvents);
  if (retract.length > 0) out.inverse.push({ kind: 'event.retract', ids: retract });
  return out;
}

export interface OutlineInput {
  taskId: string;
  listId: string;
}

function outlineOf(snapshot: OutlineSnapshot, input: OutlineInput): { nodes: Task[]; task: Task } {
  if (!liveListOf(snapshot.lists, input.listId)) throw new CommandRefusedError('list.notFound');
  const nodes = outlineNodes(snapshot, input.listId);
  const task = nodes.find((t) => t.id === input.taskId);
  if (!task) throw new CommandRefusedError('task.notFound');
  return { nodes, task };
}

function moveResult(
  snapshot: OutlineSnapshot, input: OutlineInput, task: Task, plan: OutlineMove, label: string, now: string, ids: IdGenerator,
): CommandResult {
  const planned = applyOutlineMove(snapshot, task.id, plan, input.listId, now, ids);
  return { patches: [], writes: planned.writes, events: planned.events, undo: undoOf(planned.inverse, label, { title: task.title }) };
}

export function dropTaskInOutline(
  snapshot: OutlineSnapshot,
  input: OutlineInput & { targetId: string | null; zone: OutlineZone },
  now: string,
  ids: IdGenerator,
): CommandResult {
  const { nodes, task } = outlineOf(snapshot, input);
  if (input.zone !== 'root' && input.targetId !== null) {
    const target = nodes.find((t) => t.id === input.targetId);
    if (!target) throw new CommandRefusedError('task.notFound');
    const parent = input.zone === 'into' ? target.id : target.parentId;
    if (parent !== null && (parent === task.id || ancestorIdsOf(nodes, parent).includes(task.id))) {
      throw new CommandRefusedError('move.cycle');
    }
  }
  const plan = moveInOutline(nodes, task.id, input.targetId, input.zone);
  return plan ? moveResult(snapshot, input, task, plan, 'dnd.handle', now, ids) : emptyResult;
}

export function indentTask(snapshot: OutlineSnapshot, input: OutlineInput, now: string, ids: IdGenerator): CommandResult {
  const { nodes, task } = outlineOf(snapshot, input);
  const plan = indentTarget(nodes, task.id);
  if (!plan) throw new CommandRefusedError('move.noTaskAbove');
  return moveResult(snapshot, input, task, plan, 'task.indent', now, ids);
}

export function outdentTask(snapshot: OutlineSnapshot, input: OutlineInput, now: string, ids: IdGenerator): CommandResult {
  const { nodes, task } = outlineOf(snapshot, input);
  const plan = outdentTarget(nodes, task.id);
  if (!plan) throw new CommandRefusedError('move.topLevel');
  return moveResult(snapshot, input, task, plan, 'task.outdent', now, ids);
}

export function moveTaskUpDown(
  snapshot: OutlineSnapshot,
  input: OutlineInput & { direction: 'up' | 'down' },
  now: string,
  ids: IdGenerator,
): CommandResult {
  const label = input.direction === 'up' ? 'task.moveUp' : 'task.moveDown';
  const root = rootSwap(snapshot, input);
  if (root !== undefined) return root === null ? emptyResult : moveResult(snapshot, input, root.task, root.plan, label, now, ids);
  const { nodes, task } = outlineOf(snapshot, input);
  const plan = moveSibling(nodes, task.id, input.direction);
  if (!plan) return emptyResult;
  return moveResult(snapshot, input, task, plan, label, now, ids);
}

/**
 * A root moved up or down swaps places with its neighbour in the list's root
 * order: the plan the whole outline gives, without building the outline.
 * Undefined when the task is not one of the list's roots (the outline decides).
 */
function rootSwap(
  snapshot: OutlineSnapshot,
  input: OutlineInput & { direction: 'up' | 'down' },
): { task: Task; plan: OutlineMove } | null | undefined {
  if (!liveListOf(snapshot.lists, input.listId)) return undefined;
  const order = rootOrderOf(snapshot, input.listId);
  const at = order.indexOf(input.taskId);
  if (at < 0) return undefined;
  const other = input.direction === 'up' ? at - 1 : at + 1;
  if (other < 0 || other >= order.length) return null;
  [order[at], order[other]] = [order[other] as string, order[at] as string];
  const task = treeIndexOf(snapshot.tasks).byId.get(input.taskId) as Task;
  return { task, plan: { draggedParentId: null, updates: order.map((id, i) => moveUpdate(id, null, i)) } };
}
