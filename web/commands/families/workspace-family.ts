// The workspace family (lists and projects: links, deletes, moves, creation)
// and the navigator family (renames, colours, reorders, drops, restore).
import { z } from 'zod';
import type { IdGenerator } from '../../core/ids';
import { timerStateSchema } from '../../core/records/records';
import { isLive } from '../../core/tasks/live';
import {
  CommandRefusedError, emptyResult, type AnyCommandDef, type CommandFamily, type CommandRegistry, type CommandResult,
} from '../definitions';
import { applyOptimistic } from '../optimistic';
import type { DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { nextListColour } from './colours';
import { confirmationHolds } from './confirmation';
import { define, listTitle, projectName, taskTitle } from './define';
import { runListDelete, runProjectDelete, runTaskRestore } from './delete';
import { moveTasksToList, runFieldLists, taskIdsWrittenBy } from './memberships';
import { listsOfTask } from './placement';
import { reorderNavEntry, renameNavEntry } from './links-nav';
import { liveListOf, refuseMissingTask, undoOf } from './shared';

const id = z.string().min(1);
const timer = z.object({ state: timerStateSchema.nullable(), deviceId: z.string() }).nullable().optional();
const liveProject = (s: DataSnapshot, projectId: string) => s.projects.find((p) => p.id === projectId && isLive(p));

function assignProjects(s: DataSnapshot, a: { listId: string; projectIds: string[] }): CommandResult {
  if (!liveListOf(s.lists, a.listId)) throw new CommandRefusedError('list.notFound');
  if (a.projectIds.some((p) => !liveProject(s, p))) throw new CommandRefusedError('project.notFound');
  const held = s.listProjects.filter((lp) => lp.listId === a.listId).map((lp) => lp.projectId);
  const wanted = [...new Set(a.projectIds)];
  if (held.length === wanted.length && wanted.every((p) => held.includes(p))) return emptyResult;
  return { patches: [], writes: [{ kind: 'listProject.set', listId: a.listId, projectIds: wanted }], events: [] };
}

function assignLists(s: DataSnapshot, a: { projectId: string; listIds: string[]; eligibleListIds?: string[] | undefined }): CommandResult {
  if (!liveProject(s, a.projectId)) throw new CommandRefusedError('project.notFound');
  if (a.listIds.some((l) => !liveListOf(s.lists, l))) throw new CommandRefusedError('list.notFound');
  const writes: WriteOp[] = [];
  for (const list of s.lists.filter(isLive)) {
    if (a.eligibleListIds && !a.eligibleListIds.includes(list.id)) continue;
    const held = s.listProjects.filter((lp) => lp.listId === list.id).map((lp) => lp.projectId);
    const linked = held.includes(a.projectId);
    const wanted = a.listIds.includes(list.id);
    if (linked === wanted) continue;
    const projectIds = wanted ? [...held, a.projectId] : held.filter((p) => p !== a.projectId);
    writes.push({ kind: 'listProject.set', listId: list.id, projectIds });
  }
  return { patches: [], writes, events: [] };
}

/** Moves each task in turn over the data as the earlier moves left it. */
function moveTasks(
  s: DataSnapshot, a: { taskIds: string[]; fromListId?: string | null | undefined; toListId: string; keepCurrent?: boolean | undefined },
  now: string, ids: IdGenerator,
): CommandResult {
  let work = s;
  const writes: WriteOp[] = [];
  const events: WriteOp[] = [];
  const inverses: WriteOp[][] = [];
  let moved = 0;
  // One batch: a guard of a later task must not check a stamp an earlier move moved on.
  const written = new Set<string>();
  for (const taskId of [...new Set(a.taskIds)]) {
    const task = refuseMissingTask(work.tasks, taskId);
    const result = task.parentId !== null
      ? moveTasksToList(work, { taskIds: [taskId], toListId: a.toListId }, now, ids, written)
      : runFieldLists(work, { taskId, listIds: a.keepCurrent ? [...listsOfTask(work, taskId), a.toListId] : [a.toListId] }, now, ids);
    for (const id of taskIdsWrittenBy(result.writes)) written.add(id);
    if (result.writes.length === 0) continue;
    moved += 1;
    writes.push(...result.writes);
    events.push(...result.events);
    inverses.push([...(result.undo?.inverse ?? [])]);
    work = applyOptimistic(work, result.patches, result.writes, now);
  }
  if (moved === 0) return emptyResult;
  const list = listTitle(s, a.toListId);
  const params = moved === 1 ? { title: taskTitle(s, a.taskIds[0]), list } : { n: moved, list };
  return { patches: [], writes, events, undo: undoOf(inverses.reverse().flat(), moved === 1 ? 'toast.moved' : 'toast.movedN', params) };
}

function createList(s: DataSnapshot, a: { name: string; slot?: string | null | undefined; projectId?: string | null | undefined }, now: string, ids: IdGenerator): CommandResult {
  const title = a.name.trim();
  if (title === '') throw new CommandRefusedError('name.empty');
  if (a.projectId && !liveProject(s, a.projectId)) throw new CommandRefusedError('project.notFound');
  const live = s.lists.filter(isLive);
  const listId = ids.next('list');
  const order = live.length === 0 ? 0 : Math.max(...live.map((l) => l.order)) + 1;
  const color = a.slot ?? nextListColour(live.map((l) => l.color));
  const writes: WriteOp[] = [{ kind: 'list.insert', row: { id: listId, title, color, order, createdAt: now, updatedAt: now } }];
  if (a.projectId) writes.push({ kind: 'listProject.add', listId, projectId: a.projectId });
  return { patches: [], writes, events: [], consequences: { listId } };
}

function createProject(s: DataSnapshot, a: { name: string; slot?: string | null | undefined }, now: string, ids: IdGenerator): CommandResult {
  const name = a.name.trim();
  if (name === '') throw new CommandRefusedError('name.empty');
  const live = s.projects.filter(isLive);
  const projectId = ids.next('project');
  const order = live.length === 0 ? 0 : Math.max(...live.map((p) => p.order)) + 1;
  const color = a.slot ?? nextListColour(live.map((p) => p.color));
  return { patches: [], writes: [{ kind: 'project.insert', row: { id: projectId, name, color, order, createdAt: now, updatedAt: now } }], events: [], consequences: { projectId } };
}

/** A proof is an object the PIN check handed out; anything else is not one. */
function requirePinProof(proof: unknown): void {
  if (typeof proof !== 'object' || proof === null) throw new TypeError('PinProof required');
}

function lockWrite(s: DataSnapshot & { hasPin?: boolean }, a: { id: string; proof?: unknown; remove?: boolean | undefined }): CommandResult {
  if (a.proof !== undefined && a.proof !== null) requirePinProof(a.proof);
  // Without a proof nothing may be unlocked, and locking needs a PIN to unlock with later.
  else if (a.remove || s.hasPin !== true) throw new CommandRefusedError('nav.notFound');
  let entityType: 'list' | 'project';
  if (liveListOf(s.lists, a.id)) entityType = 'list';
  else if (liveProject(s, a.id)) entityType = 'project';
  else throw new CommandRefusedError('project.notFound');
  return { patches: [], writes: [{ kind: a.remove ? 'lock.clear' : 'lock.set', entityType, entityId: a.id }], events: [] };
}

export const D031_COMMAND_DEFS: CommandFamily = Object.freeze({
  'workspace.lock': define('workspace.lock', z.object({ id, proof: z.unknown(), remove: z.boolean().optional() }), {
    run: (s, a) => lockWrite(s, a),
    error: () => ({ key: 'admin.err.generic' }),
  }),
  'list.assignProjects': define('list.assignProjects', z.object({ listId: id, projectIds: z.array(id) }), {
    run: (s, a) => assignProjects(s, a),
    error: { saved: (a, s) => listTitle(s, a.listId) },
  }),
  'project.assignLists': define('project.assignLists', z.object({ projectId: id, listIds: z.array(id), eligibleListIds: z.array(id).optional() }), {
    run: (s, a) => assignLists(s, a),
    error: { saved: (a, s) => projectName(s, a.projectId) },
  }),
  'list.delete': define('list.delete', z.object({ listId: id, confirmation: z.unknown(), timer }), {
    run(s, a, now, ids) {
      if (!confirmationHolds(a.confirmation, s, 'deleteList', a.listId)) throw new CommandRefusedError('list.notFound');
      const result = runListDelete({ ...s, timer: a.timer ?? null }, a.listId, now, ids);
      return { ...result, consequences: { ...result.consequences, name: listTitle(s, a.listId) } };
    },
    error: { saved: (a, s) => listTitle(s, a.listId) },
    toast: (result) => ({ key: 'toast.listDeleted', params: { name: String(result.consequences?.name ?? '') }, icon: 'act.delete' }),
  }),
  'project.delete': define('project.delete', z.object({ projectId: id, choice: z.enum(['all', 'keep']), confirmation: z.unknown(), timer }), {
    run(s, a, now, ids) {
      if (!confirmationHolds(a.confirmation, s, 'deleteProject', a.projectId)) throw new CommandRefusedError('project.notFound');
      const result = runProjectDelete({ ...s, timer: a.timer ?? null }, a.projectId, a.choice, now, ids);
      return { ...result, consequences: { ...result.consequences, name: projectName(s, a.projectId) } };
    },
    error: { saved: (a, s) => projectName(s, a.projectId) },
    toast: (result) => ({ key: 'toast.projectDeleted', params: { name: String(result.consequences?.name ?? '') }, icon: 'act.delete' }),
  }),
  'task.move': define('task.move', z.object({ taskIds: z.array(id).min(1), fromListId: id.nullable().optional(), toListId: id, keepCurrent: z.boolean().optional() }), {
    run: (s, a, now, ids) => moveTasks(s, a, now, ids),
    error: { saved: (a, s) => taskTitle(s, a.taskIds[0]) },
  }),
  'list.create': define('list.create', z.object({ name: z.string(), slot: z.string().nullable().optional(), projectId: id.nullable().optional() }), {
    run: (s, a, now, ids) => createList(s, a, now, ids),
    error: { saved: (a) => a.name },
    toast: (_r, a) => ({ key: 'toast.listCreated', params: { name: a.name.trim() }, icon: 'obj.list' }),
  }),
});

export const NAV_COMMANDS: CommandFamily = Object.freeze({
  'project.create': define('project.create', z.object({ name: z.string(), slot: z.string().nullable().optional() }), {
    run: (s, a, now, ids) => createProject(s, a, now, ids),
    error: { saved: (a) => a.name },
  }),
  'project.rename': define('project.rename', z.object({ id, name: z.string() }), {
    run: (s, a) => unlabelled(renameNavEntry(s.projects, { kind: 'project', ...a })),
    error: { saved: (a, s) => projectName(s, a.id) },
  }),
  'list.rename': define('list.rename', z.object({ id, name: z.string() }), {
    run: (s, a) => unlabelled(renameNavEntry(s.lists, { kind: 'list', ...a })),
    error: { saved: (a, s) => listTitle(s, a.id) },
  }),
  // A null slot is "No color".
  'project.colour': define('project.colour', z.object({ id, slot: z.string().nullable() }), {
    run(s, a) {
      const project = liveProject(s, a.id);
      if (!project) throw new CommandRefusedError('nav.notFound');
      if (project.color === a.slot) return emptyResult;
      const write = (color: string | null): WriteOp => ({ kind: 'project.update', id: a.id, patch: { color } });
      return { patches: [{ entity: 'project', id: a.id, patch: { color: a.slot } }], writes: [write(a.slot)], events: [], undo: undoOf([write(project.color)]) };
    },
    error: { saved: (a, s) => projectName(s, a.id) },
  }),
  'list.colour': define('list.colour', z.object({ id, slot: z.string().nullable() }), {
    run(s, a) {
      const list = liveListOf(s.lists, a.id);
      if (!list) throw new CommandRefusedError('list.notFound');
      return {
        patches: [{ entity: 'list', id: a.id, patch: { color: a.slot } }],
        writes: [{ kind: 'list.update', id: a.id, patch: { color: a.slot }, guard: list.updatedAt }],
        events: [],
        undo: undoOf([{ kind: 'list.update', id: a.id, patch: { color: list.color } }]),
      };
    },
    error: { saved: (a, s) => listTitle(s, a.id) },
  }),
  'nav.reorder': define('nav.reorder', z.union([
    z.object({ kind: z.enum(['project', 'list']), id, direction: z.enum(['up', 'down']) }),
    z.object({ kind: z.enum(['project', 'list']), id, targetId: id, zone: z.enum(['before', 'after']) }),
  ]), {
    run: (s, a) => unlabelled(reorderNavEntry(a.kind === 'list' ? s.lists : s.projects, a)),
    error: { saved: (a, s) => (a.kind === 'list' ? listTitle(s, a.id) : projectName(s, a.id)) },
  }),
  'list.dropTask': define('list.dropTask', z.object({ taskId: id, fromListId: id.nullable().optional(), toListId: id, keep: z.boolean().optional() }), {
    run(s, a, now, ids) {
      const task = refuseMissingTask(s.tasks, a.taskId);
      const result = a.keep && task.parentId === null
        ? runFieldLists(s, { taskId: task.id, listIds: [...listsOfTask(s, task.id), a.toListId] }, now, ids)
        : moveTasksToList(s, { taskIds: [task.id], fromListId: a.fromListId ?? null, toListId: a.toListId }, now, ids);
      if (!result.undo) return result;
      return { ...result, undo: { ...result.undo, labelKey: 'toast.moved', labelParams: { title: task.title, list: listTitle(s, a.toListId) } } };
    },
    error: { saved: (a, s) => taskTitle(s, a.taskId) },
  }),
  'task.restore': define('task.restore', z.object({ taskId: id }), {
    run: (s, a) => runTaskRestore(s, a.taskId),
    error: { saved: (a, s) => taskTitle(s, a.taskId) },
  }),
});

function unlabelled(result: CommandResult): CommandResult {
  return result.undo ? { ...result, undo: { ...result.undo, labelKey: null, labelParams: {} } } : result;
}

/** The window's lock session as far as locking asks it: whether a PIN exists to unlock with. */
export type PinSession = { get(): { readonly hasPin: boolean } };

/** "workspace.lock" reading the PIN flag from the window's session rather than the snapshot. */
function sessionLockDef(session: PinSession): AnyCommandDef {
  const def = D031_COMMAND_DEFS['workspace.lock'] as AnyCommandDef;
  return { ...def, state: (snapshot: DataSnapshot) => ({ ...snapshot, hasPin: session.get().hasPin }) };
}

/** Registers the workspace family once per window; with the session, locking sees its PIN. */
/** The workspace commands with "workspace.lock" following `session`'s PIN flag. */
export function workspaceCommandsFor(session?: PinSession): CommandFamily {
  return session ? { ...D031_COMMAND_DEFS, 'workspace.lock': sessionLockDef(session) } : D031_COMMAND_DEFS;
}

export function ensureD031Commands(registry: Pick<CommandRegistry, 'has' | 'register'>, session?: PinSession): void {
  if (registry.has('list.delete')) return;
  registry.register(workspaceCommandsFor(session));
}
