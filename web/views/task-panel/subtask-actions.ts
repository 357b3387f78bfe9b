// The subtasks section's commands: add from quick-add text, complete,
// delete, reorder, nest, drop among siblings, rename and the policy.
import type { RunOutcome } from '../../commands/run-types';
import type { DeviceStorage } from '../../store/device-storage';
import { markSubNoticeSeen, subNoticeSeen } from '../models/sub-notice';
import { runViewCommand, type ViewApp } from '../tasks/view-actions';

export type SubtaskApp = ViewApp;

export function subtaskActions(app: SubtaskApp, listId: string | null) {
  const run = (id: string, args: unknown): Promise<RunOutcome> => runViewCommand(app, id, args);
  const statusOf = (id: string) => app.data.snapshot().tasks.find((t) => t.id === id)?.status;
  const none = Promise.resolve(null);
  return {
    add: (parentId: string, text: string, literal: readonly string[]) => run('sub.add', { parentId, text, literal }),
    toggleDone: (id: string) => run('sub.setStatus', { taskId: id, status: statusOf(id) === 'done' ? 'todo' : 'done' }),
    delete: (id: string) => run('sub.delete', { taskId: id }),
    reorder: (id: string, direction: 'up' | 'down') => (listId === null ? none : run('sub.reorder', { taskId: id, listId, direction })),
    nest: (id: string, out: boolean) => (listId === null ? none : run(out ? 'sub.outdent' : 'sub.indent', { taskId: id, listId })),
    drop: (id: string, targetId: string, zone: 'before' | 'after') =>
      (listId === null ? none : run('sub.drop', { taskId: id, listId, targetId, zone })),
    rename: (id: string, title: string) => run('task.edit', { taskId: id, field: 'title', value: title }),
    policy: (taskId: string, autoComplete: boolean) => run('sub.policy', { taskId, autoComplete }),
  };
}

export type SubtaskActions = ReturnType<typeof subtaskActions>;

/** Marks the parent notice shown for a task on this data source; true when it was not shown before. */
export function takeParentNotice(storage: DeviceStorage, sourceId: string, taskId: string): boolean {
  if (subNoticeSeen(storage, sourceId, taskId)) return false;
  markSubNoticeSeen(storage, sourceId, taskId);
  return true;
}
