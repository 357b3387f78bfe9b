// The title edit of the task editors: one typed field, written ahead and kept
// on screen until it commits.
import type { Task } from '../core/records/records';
import { CommandRefusedError, type CommandDef, type CommandFamily } from './definitions';

export interface TaskEditArgs {
  readonly taskId: string;
  readonly field: string;
  readonly value: unknown;
}

function checked(args: unknown): TaskEditArgs {
  const a = args as Partial<TaskEditArgs> | null;
  if (typeof a !== 'object' || a === null || typeof a.taskId !== 'string' || a.taskId === '' || typeof a.field !== 'string') {
    throw new Error('task.edit: invalid input');
  }
  return a as TaskEditArgs;
}

export const taskEditDef: CommandDef<readonly Task[], TaskEditArgs> = {
  state: (snapshot) => snapshot.tasks,
  run(_tasks, rawArgs) {
    const args = checked(rawArgs);
    if (args.field !== 'title') throw new Error(`task.edit: field ${args.field} has no editor rule`);
    if (typeof args.value !== 'string' || args.value.trim() === '') {
      throw new CommandRefusedError('name.empty', 'task.titleRequired');
    }
    return {
      patches: [],
      writes: [{ kind: 'task.update', id: args.taskId, patch: { title: args.value.trim() } }],
      events: [],
    };
  },
  error(args, tasks) {
    const title = tasks?.find((t) => t.id === args?.taskId)?.title ?? '';
    return { key: 'toast.saveFailed', params: { title } };
  },
  typed: (args) => [{ entity: 'task', entityId: args.taskId, field: args.field, value: args.value }],
};

export const TASK_EDIT_COMMANDS: CommandFamily = Object.freeze({ 'task.edit': taskEditDef });
