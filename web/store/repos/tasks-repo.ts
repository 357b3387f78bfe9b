// Tasks: outline reads with their tags, and writes through the pipeline.
import type { TaskStatus } from '../../core/records/fields';
import type { OutlineUpdate, TaskPatch } from '../write/ops';
import type { RepoContext } from './context';
import { allMemberships, listsOf, membershipsOf } from './task-memberships';
import { TASK_PAGE_ROWS } from './task-pages';
import { getMany, getTask, listAll, listByList, subtasksOf, type Include } from './task-reads';
import { createTask, removeTask, restoreTask, setAutoComplete, setStatus, updateTask, type TaskInput } from './task-writes';

export function createTasksRepo(ctx: RepoContext, pageRows = TASK_PAGE_ROWS) {
  return {
    listByList: (listId: string) => listByList(ctx, listId),
    listAll: (opts: Include = {}) => listAll(ctx, pageRows, opts),
    getMany: (ids: readonly string[], opts: Include = {}) => getMany(ctx, ids, opts),
    get: (id: string, opts: Include = {}) => getTask(ctx, id, opts),
    subtasksOf: (id: string) => subtasksOf(ctx, id),
    listsOf: (taskId: string) => listsOf(ctx, taskId),
    memberships: () => allMemberships(ctx),
    /** The memberships `memberships` holds of these tasks and of these lists, in one query. */
    membershipsOf: (taskIds: readonly string[], listIds: readonly string[]) => membershipsOf(ctx, taskIds, listIds),
    create: (input: TaskInput) => createTask(ctx, input),
    update: (id: string, patch: TaskPatch, guard?: string | null) => updateTask(ctx, id, patch, guard),
    setStatus: (id: string, status: TaskStatus) => setStatus(ctx, id, status),
    setAutoComplete: (id: string, flag: boolean) => setAutoComplete(ctx, id, flag),
    async reorderInList(listId: string, ids: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'task.reorderInList', listId, ids }]);
    },
    async setTaskLists(taskId: string, listIds: readonly string[]): Promise<void> {
      await ctx.command([{ kind: 'task.setLists', taskId, listIds }]);
    },
    async move(updates: readonly OutlineUpdate[]): Promise<void> {
      await ctx.command([{ kind: 'task.move', updates }]);
    },
    remove: (id: string) => removeTask(ctx, id),
    restore: (id: string, stamp: string) => restoreTask(ctx, id, stamp),
  };
}

export type TasksRepo = ReturnType<typeof createTasksRepo>;
