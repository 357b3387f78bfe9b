// The task rows the reminder poll plans over, from the read model: a task
// counts as locked unless the access rules show it.
import { accessOf } from '../../core/access/access';
import type { ReadModelState } from '../../commands/read-model/read-model';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Task } from '../../core/records/records';
import type { ReminderTask } from './reminder-plan';

// One entry per task row and lock state, kept while the row lives: a round
// after an edit allocates only for the rows that changed.
const entries = new WeakMap<Task, { readonly open: ReminderTask; readonly locked: ReminderTask }>();

function entryOf(task: Task, locked: boolean): ReminderTask {
  let held = entries.get(task);
  if (held === undefined) {
    const open = {
      id: task.id,
      title: task.title,
      status: task.status,
      dueDate: task.dueDate,
      dueTime: task.dueTime,
      reminderOffsetMin: task.reminderOffsetMin,
      deletedAt: task.deletedAt,
      locked: false,
    };
    held = { open, locked: { ...open, locked: true } };
    entries.set(task, held);
  }
  return locked ? held.locked : held.open;
}

export function reminderTasksOf(state: Pick<ReadModelState, 'raw' | 'model'>): ReminderTask[] {
  const access = state.model.access;
  return state.raw.tasks.map((task) => entryOf(task, accessOf(access, task.id).visibility !== 'visible'));
}

export type TaskLabel = { readonly kind: 'visible'; readonly title: string } | { readonly kind: 'locked' };

/** A task as a notice may name it: with its title, locked, or unknown (null). */
export function taskLabel(model: Pick<WorkspaceModel, 'access'>, taskId: string): TaskLabel | null {
  const { visibility, row } = accessOf(model.access, taskId);
  if (row !== null) return { kind: 'visible', title: row.task.title };
  return visibility === 'locked' ? { kind: 'locked' } : null;
}
