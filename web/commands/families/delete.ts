// Deleting tasks with their subtrees, and lists or projects with what only they hold.
import type { IdGenerator } from '../../core/ids';
import type { Task } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import { ancestorIdsOf } from '../../core/tasks/tree';
import { CommandRefusedError, emptyResult, type CommandResult } from '../definitions';
import type { WriteOp } from '../store-shapes';
import { listsOfTask, rootOrderOf, subtreeOf } from './placement';
import { eventIds, eventOp, liveListOf, refuseMissingTask, sortedLiveLists, undoOf, type CommandSnapshot, rowOfOp } from './shared';
import { stopTimerFor, type TimerInput } from './timer-stop';

export interface DeleteSnapshot extends CommandSnapshot {
  readonly timer?: TimerInput | null;
}

interface TaskDeletion {
  writes: WriteOp[];
  events: WriteOp[];
  rootIds: string[];
  taskIds: string[];
  timer: TimerInput['state'];
}

/** Tombstones the subtrees of the roots, stopping the timer when it runs inside one. */
function deletionOf(snapshot: DeleteSnapshot, rootIds: readonly string[], now: string, ids: IdGenerator): TaskDeletion {
  const subtrees = rootIds.map((id) => subtreeOf(snapshot.tasks, id));
  const taskIds = subtrees.flat().map((t) => t.id);
  const stop = stopTimerFor(snapshot.timer, new Set(taskIds), snapshot.tasks, now, ids);
  const writes: WriteOp[] = [...(stop?.writes ?? [])];
  const events: WriteOp[] = [...(stop?.events ?? [])];
  subtrees.forEach((tree, i) => {
    const root = tree[0] as Task;
    writes.push({ kind: 'task.tombstoneSubtree', rootId: rootIds[i] as string });
    for (const t of tree) writes.push({ kind: 'reminder.remove', taskId: t.id });
    events.push(eventOp(ids, now, root.id, 'taskDeleted', { taskTitle: root.title, title: root.title, lists: listsOfTask(snapshot, root.id) }));
  });
  return { writes, events, rootIds: [...rootIds], taskIds, timer: stop?.timer ?? null };
}

export function deleteTasks(snapshot: DeleteSnapshot, input: { taskIds: readonly string[] }, now: string, ids: IdGenerator): CommandResult {
  const named = new Set(input.taskIds);
  for (const id of named) refuseMissingTask(snapshot.tasks, id);
  const roots = [...named].filter((id) => !ancestorIdsOf(snapshot.tasks, id).some((a) => named.has(a)));
  if (roots.length === 0) return emptyResult;
  const done = deletionOf(snapshot, roots, now, ids);
  const taskEvents = done.events.filter((e) => rowOfOp(e)?.kind === 'taskDeleted');
  const inverse: WriteOp[] = [
    ...roots.map((rootId) => ({ kind: 'task.untombstoneSubtree' as const, rootId, stamp: now })),
    { kind: 'event.retract', ids: eventIds(taskEvents) },
  ];
  const first = refuseMissingTask(snapshot.tasks, roots[0] as string);
  const below = subtreeOf(snapshot.tasks, first.id).length - 1;
  const undo =
    roots.length > 1 ? undoOf(inverse, 'toast.bulkDeleted', { n: roots.length })
    : below > 0 ? undoOf(inverse, 'toast.deletedWithSub', { title: first.title, n: below })
    : undoOf(inverse, 'toast.deleted', { title: first.title });
  return {
    patches: [],
    writes: done.writes,
    events: done.events,
    undo,
    commitStamp: now,
    consequences: { stamp: now, taskIds: done.taskIds, timer: done.timer },
  };
}

export interface ListDeletePlan {
  listId: string;
  deletedRootIds: string[];
  keptRootIds: string[];
  deletedTaskCount: number;
  /** New home of each kept root whose home was a deleted list. */
  homes: Map<string, string>;
}

/** What deleting these lists takes away: roots held by no other list go, the others stay. */
function planListsDelete(snapshot: CommandSnapshot, listIds: readonly string[]): Omit<ListDeletePlan, 'listId'> {
  const deleting = new Set(listIds);
  const deleted: string[] = [];
  const kept: string[] = [];
  const homes = new Map<string, string>();
  for (const listId of listIds) {
    for (const rootId of rootOrderOf(snapshot, listId)) {
      if (deleted.includes(rootId) || kept.includes(rootId)) continue;
      const others = listsOfTask(snapshot, rootId).filter((id) => !deleting.has(id));
      if (others.length === 0) {
        deleted.push(rootId);
        continue;
      }
      kept.push(rootId);
      const root = snapshot.tasks.find((t) => t.id === rootId) as Task;
      if (!others.includes(root.listId)) homes.set(rootId, others[0] as string);
    }
  }
  const count = deleted.reduce((n, id) => n + subtreeOf(snapshot.tasks, id).length, 0);
  return { deletedRootIds: deleted, keptRootIds: kept, deletedTaskCount: count, homes };
}

export function planListDelete(snapshot: CommandSnapshot, listId: string): ListDeletePlan {
  if (!liveListOf(snapshot.lists, listId)) throw new CommandRefusedError('list.notFound');
  return { listId, ...planListsDelete(snapshot, [listId]) };
}

function listDeleteWrites(snapshot: DeleteSnapshot, listIds: readonly string[], now: string, ids: IdGenerator) {
  const plan = planListsDelete(snapshot, listIds);
  const writes: WriteOp[] = [];
  for (const rootId of plan.keptRootIds) {
    const home = plan.homes.get(rootId);
    if (home) for (const t of subtreeOf(snapshot.tasks, rootId)) if (t.listId !== home) writes.push({ kind: 'task.setHome', id: t.id, listId: home });
    for (const l of listsOfTask(snapshot, rootId)) if (listIds.includes(l)) writes.push({ kind: 'membership.remove', taskId: rootId, listId: l });
  }
  const done = deletionOf(snapshot, plan.deletedRootIds, now, ids);
  writes.push(...done.writes);
  for (const l of listIds) writes.push({ kind: 'list.tombstone', id: l });
  return { plan, writes, events: done.events, done };
}

/** The list delete itself; the caller has checked the confirmation. */
export function runListDelete(snapshot: DeleteSnapshot, listId: string, now: string, ids: IdGenerator): CommandResult {
  const plan = planListDelete(snapshot, listId);
  const out = listDeleteWrites(snapshot, [listId], now, ids);
  return {
    patches: [],
    writes: out.writes,
    events: out.events,
    clearsUndoSlot: true,
    commitStamp: now,
    consequences: {
      listId, deletedRootIds: plan.deletedRootIds, keptRootIds: plan.keptRootIds, deletedTaskCount: plan.deletedTaskCount,
      stamp: now, timer: out.done.timer, remainingLists: sortedLiveLists(snapshot.lists).filter((l) => l.id !== listId).length,
    },
  };
}

export interface ProjectDeletePlan {
  projectId: string;
  exclusiveListIds: string[];
  sharedListIds: string[];
  offerChoice: boolean;
  deletedRootIds: string[];
  keptRootIds: string[];
  deletedTaskCount: number;
}

export function planProjectDelete(snapshot: CommandSnapshot, projectId: string): ProjectDeletePlan {
  if (!snapshot.projects.some((p) => p.id === projectId && isLive(p))) throw new CommandRefusedError('project.notFound');
  const liveProjects = new Set(snapshot.projects.filter(isLive).map((p) => p.id));
  const lists = sortedLiveLists(snapshot.lists).filter((l) => snapshot.listProjects.some((lp) => lp.listId === l.id && lp.projectId === projectId));
  const exclusive: string[] = [];
  const shared: string[] = [];
  for (const l of lists) {
    const others = snapshot.listProjects.some((lp) => lp.listId === l.id && lp.projectId !== projectId && liveProjects.has(lp.projectId));
    (others ? shared : exclusive).push(l.id);
  }
  const plan = planListsDelete(snapshot, exclusive);
  return {
    projectId, exclusiveListIds: exclusive, sharedListIds: shared, offerChoice: exclusive.length > 0,
    deletedRootIds: plan.deletedRootIds, keptRootIds: plan.keptRootIds, deletedTaskCount: plan.deletedTaskCount,
  };
}

/** The project delete; with "keep" its lists and tasks stay. */
export function runProjectDelete(
  snapshot: DeleteSnapshot, projectId: string, choice: 'all' | 'keep', now: string, ids: IdGenerator,
): CommandResult {
  const plan = planProjectDelete(snapshot, projectId);
  const lists = choice === 'all' ? plan.exclusiveListIds : [];
  const out = lists.length > 0 ? listDeleteWrites(snapshot, lists, now, ids) : null;
  return {
    patches: [],
    writes: [...(out?.writes ?? []), { kind: 'project.tombstone', id: projectId }],
    events: out?.events ?? [],
    clearsUndoSlot: true,
    commitStamp: now,
    consequences: {
      projectId, stamp: now, deletedListIds: lists, deletedTaskIds: out?.done.taskIds ?? [], timer: out?.done.timer ?? null,
    },
  };
}

/**
 * Restores a deleted task with the deleted ancestors above it. A restored root whose lists
 * were all deleted since goes to the default list (else the first live one), or it would
 * come back in no list at all.
 */
export function runTaskRestore(snapshot: CommandSnapshot, taskId: string): CommandResult {
  let top = snapshot.tasks.find((t) => t.id === taskId);
  const seen = new Set<string>();
  while (top && top.parentId !== null && !seen.has(top.id)) {
    seen.add(top.id);
    const parent = snapshot.tasks.find((t) => t.id === top?.parentId);
    if (!parent || isLive(parent)) break;
    top = parent;
  }
  if (!top || isLive(top) || !top.deletedAt) throw new CommandRefusedError('task.notFound');
  const writes: WriteOp[] = [{ kind: 'task.untombstoneSubtree', rootId: top.id, stamp: top.deletedAt }];
  if (top.parentId === null && listsOfTask(snapshot, top.id).length === 0) {
    const lists = sortedLiveLists(snapshot.lists);
    const home = (lists.find((l) => l.isDefault) ?? lists[0])?.id;
    if (home === undefined) throw new CommandRefusedError('lists.empty', 'qa.noLists');
    writes.push({ kind: 'task.setLists', taskId: top.id, listIds: [home] });
    for (const t of revivedBelow(snapshot.tasks, top)) if (t.listId !== home) writes.push({ kind: 'task.setHome', id: t.id, listId: home });
  }
  return { patches: [], writes, events: [] };
}

/** The tasks under a deleted root that its restore revives: those deleted with it. */
function revivedBelow(tasks: readonly Task[], top: Task): Task[] {
  const out: Task[] = [];
  const seen = new Set([top.id]);
  let level = new Set([top.id]);
  while (level.size > 0) {
    const next = tasks.filter((t) => t.parentId !== null && level.has(t.parentId) && !seen.has(t.id) && t.deletedAt === top.deletedAt);
    for (const t of next) seen.add(t.id);
    out.push(...next);
    level = new Set(next.map((t) => t.id));
  }
  return out;
}
