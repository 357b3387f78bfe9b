// Shared task shapes of the task rules (Part 1.104): the rules read only the members they need.
import type { Level } from '../levels';
import type { TaskStatus } from '../records/fields';

/** The members the tree rules read. */
export interface TreeTask {
  id: string;
  parentId?: string | null;
  deletedAt?: string | null;
  status?: TaskStatus | string;
  effort?: number;
  autoComplete?: boolean;
  order?: number;
}

/** The members the due and priority rules read. */
export interface DueTask {
  status?: TaskStatus | string;
  dueDate?: string | null;
  dueTime?: string | null;
}

export interface PriorityTask extends DueTask {
  importance: Level;
  urgency: Level;
  title: string;
}

/** A task is live when its `deletedAt` is absent or null. */
export function isLive(task: { deletedAt?: string | null }): boolean {
  return task.deletedAt === undefined || task.deletedAt === null;
}
