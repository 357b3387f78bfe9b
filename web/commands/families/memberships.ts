// The lists a root task belongs to, and moving tasks to another list.
import type { IdGenerator } from '../../core/ids';
import type { Task } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import { CommandRefusedError, emptyResult, type CommandResult } from '../definitions';
import { applyOptimistic } from '../optimistic';
import type { WriteOp } from '../store-shapes';
import { applyOutlineMove, type OutlineSnapshot } from './outline';
import { listsOfTask, rootOrderOf, subtreeOf } from './placement';
import { eventOp, liveListOf, refuseMissingTask, sortedLiveLists, undoOf } from './shared';

export interface ListsChange {
  homeListId: string;
  added: string[];
  removed: string[];
}

export interface ListsPlanned {
  writes: WriteOp[];
  events: WriteOp[];
  inverse: WriteOp[];
  change: ListsChange;
}

/** The writes that give a root task exactly these lists; null when it already has them. */
export function setTaskLists(
  snapshot: OutlineSnapshot,
  task: Task,
  listIds: readonly string[],
  now: string,
  ids: IdGenerator,
): ListsPlanned | null {
  const wanted = [...new Set(listIds)];
  if (wanted.length === 0) throw new CommandRefusedError('lists.empty', 'errors.taskLists');
  if (wanted.some((id) => !liveListOf(snapshot.lists, id))) throw new CommandRefusedError('list.notFound');
  const held = listsOfTask(snapshot, task.id);
  const ordered = sortedLiveLists(snapshot.lists).map((l) => l.id);
  const added = ordered.filter((id) => wanted.includes(id) && !held.includes(id));
  const removed = held.filter((id) => !wanted.includes(id));
  if (added.length === 0 && removed.length === 0) return null;
  const home = wanted.includes(task.listId) ? task.listId : (ordered.find((id) => wanted.includes(id)) as string);
  // Subtasks live in their root's home list, so a new home moves the whole subtree.
  const rehomed = home === task.listId ? [] : subtreeOf(snapshot.tasks, task.id).filter((t) => t.listId !== home);
  const writes: WriteOp[] = [{ kind: 'task.setLists', taskId: task.id, listIds: wanted }];
  for (const t of rehomed) writes.push({ kind: 'task.setHome', id: t.id, listId: home });
  const inverse: WriteOp[] = [{ kind: 'task.setLists', taskId: task.id, listIds: held }];
  for (const l of removed) inverse.push({ kind: 'task.reorderInList', listId: l, ids: rootOrderOf(snapshot, l) });
  for (const t of rehomed) inverse.push({ kind: 'task.setHome', id: t.id, listId: t.listId });
  const events = [eventOp(ids, now, task.id, 'listMembershipChanged', { added, removed })];
  return { writes, events, inverse, change: { homeListId: home, added, removed } };
}

/** The run of "field.lists": a root task's lists, undoable. */
export function runFieldLists(
  snapshot: OutlineSnapshot,
  input: { taskId: string; listIds: readonly string[] },
  now: string,
  ids: IdGenerator,
): CommandResult {
  const task = refuseMissingTask(snapshot.tasks, input.taskId);
  if (task.parentId !== null) throw new CommandRefusedError('membership.subtask');
  const planned = setTaskLists(snapshot, task, input.listIds, now, ids);
  if (!planned) return emptyResult;
  return {
    patches: [],
    writes: planned.writes,
    events: planned.events,
    undo: undoOf(planned.inverse, 'task.addToLists', { title: task.title }),
    consequences: { ...planned.change },
  };
}

/** Moves each task to the target list: a subtask becomes a root there, a root swaps its source list. */
/** Tasks whose rows these writes stamp. */
export function taskIdsWrittenBy(writes: readonly WriteOp[]): string[] {
  return writes.flatMap((w): string[] => {
    switch (w.kind) {
      case 'task.setLists': return [w.taskId];
      case 'task.setHome':
      case 'task.update': return [w.id];
      case 'task.move': return w.updates.map((u) => u.id);
      default: return [];
    }
  });
}

export function moveTasksToList(
  snapshot: OutlineSnapshot,
  input: { taskIds: readonly string[]; fromListId?: string | null; toListId: string },
  now: string,
  ids: IdGenerator,
  /** Tasks earlier writes of the same batch stamped; grows with this move's own. */
  written: Set<string> = new Set(),
): CommandResult {
  if (!liveListOf(snapshot.lists, input.toListId)) throw new CommandRefusedError('list.notFound');
  if (input.fromListId && !liveListOf(snapshot.lists, input.fromListId)) throw new CommandRefusedError('list.notFound');
  const target = input.toListId;
  let work: OutlineSnapshot = snapshot;
  const writes: WriteOp[] = [];
  const events: WriteOp[] = [];
  const inverses: WriteOp[][] = [];
  const moved: string[] = [];
  for (const taskId of [...new Set(input.taskIds)]) {
    const task = refuseMissingTask(work.tasks, taskId);
    let planned: { writes: WriteOp[]; events: WriteOp[]; inverse: WriteOp[] } | null;
    if (task.parentId !== null) {
      const siblings = work.tasks
        .filter((t) => isLive(t) && t.parentId === task.parentId && t.id !== task.id)
        .sort((a, b) => a.order - b.order || (a.id < b.id ? -1 : 1));
      const plan = {
        draggedParentId: null,
        updates: [...siblings.map((t, i) => ({ id: t.id, parentId: task.parentId, order: i })), { id: task.id, parentId: null, order: 0 }],
      };
      const out = applyOutlineMove(work, task.id, plan, null, now, ids, [target], written);
      planned = { ...out, events: [...out.events, eventOp(ids, now, task.id, 'listMembershipChanged', { added: [target], removed: [] })] };
      for (const u of plan.updates) written.add(u.id);
    } else {
      const from = input.fromListId ?? task.listId;
      const held = listsOfTask(work, task.id);
      let next: string[];
      if (held.includes(target)) next = from === target ? held : held.filter((id) => id !== from);
      else if (held.includes(from)) next = held.map((id) => (id === from ? target : id));
      else next = [...held, target];
      planned = setTaskLists(work, task, next, now, ids);
    }
    if (!planned) continue;
    // A later task's guard must not check a stamp this batch has already moved on.
    for (const id of taskIdsWrittenBy(planned.writes)) written.add(id);
    written.add(task.id);
    moved.push(task.id);
    writes.push(...planned.writes);
    events.push(...planned.events);
    inverses.push(planned.inverse);
    work = { ...work, ...applyOptimistic(work, [], planned.writes, now) };
  }
  if (moved.length === 0) return emptyResult;
  const first = snapshot.tasks.find((t) => t.id === moved[0]) as Task;
  const label = moved.length === 1 ? 'toast.moved' : 'toast.movedN';
  const params = moved.length === 1 ? { title: first.title, listId: target } : { n: moved.length, listId: target };
  return { patches: [], writes, events, undo: undoOf(inverses.reverse().flat(), label, params), consequences: { movedTaskIds: moved } };
}
