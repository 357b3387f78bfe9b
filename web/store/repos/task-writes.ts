// Task writes through the pipeline, each read back as the store holds it after.
import { NotFoundError } from '../../core/errors';
import { K } from '../../core/k';
import type { TaskStatus } from '../../core/records/fields';
import type { Task } from '../../core/records/records';
import type { TaskInsertRow, TaskPatch } from '../write/ops';
import { invalidAfterWrite, type RepoContext, type Removal } from './context';
import { getTask } from './task-reads';
import { checkTextLimit } from './text-limit';

export type TaskInput = Omit<TaskInsertRow, 'id'> & { id?: string };

const notesMax = K.taskNotesMaxChars as number;

async function storedNotes(ctx: RepoContext, id: string): Promise<string | null> {
  const rows = await ctx.select('SELECT description FROM tasks WHERE id = $1', [id]);
  return (rows[0]?.description ?? null) as string | null;
}

async function readBack(ctx: RepoContext, id: string): Promise<Task> {
  const task = await getTask(ctx, id, { includeDeleted: true });
  if (!task) throw invalidAfterWrite('task', id);
  return task;
}

export async function createTask(ctx: RepoContext, input: TaskInput): Promise<Task> {
  checkTextLimit('notes', input.notes, null, notesMax);
  const id = input.id ?? ctx.ids.next('task');
  await ctx.command([{ kind: 'task.insert', row: { ...input, id } }]);
  return readBack(ctx, id);
}

export async function updateTask(ctx: RepoContext, id: string, patch: TaskPatch, guard?: string | null): Promise<Task> {
  if (typeof patch.notes === 'string' && patch.notes.length > notesMax) {
    checkTextLimit('notes', patch.notes, await storedNotes(ctx, id), notesMax);
  }
  await ctx.command([{ kind: 'task.update', id, patch, ...(guard ? { guard } : {}) }]);
  return readBack(ctx, id);
}

export async function setStatus(ctx: RepoContext, id: string, status: TaskStatus): Promise<Task> {
  const now = ctx.now();
  await ctx.command([{ kind: 'task.update', id, patch: { status, completedAt: status === 'done' ? now : null } }], now);
  return readBack(ctx, id);
}

export async function setAutoComplete(ctx: RepoContext, id: string, flag: boolean): Promise<Task> {
  await ctx.command([{ kind: 'task.update', id, patch: { autoComplete: flag } }]);
  return readBack(ctx, id);
}

export async function removeTask(ctx: RepoContext, id: string): Promise<Removal> {
  if (!(await getTask(ctx, id))) throw new NotFoundError('task', id);
  const { result, tombstoned } = await ctx.command([{ kind: 'task.tombstoneSubtree', rootId: id }]);
  return { stamp: result.stamp, ids: tombstoned };
}

export async function restoreTask(ctx: RepoContext, id: string, stamp: string): Promise<boolean> {
  const rows = await ctx.select('SELECT deleted_at FROM tasks WHERE id = $1', [id]);
  if (rows[0]?.deleted_at !== stamp) return false;
  await ctx.command([{ kind: 'task.untombstoneSubtree', rootId: id, stamp }]);
  return (await getTask(ctx, id)) !== null;
}
