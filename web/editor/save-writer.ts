// The editor's save writer: a typed title through "task.edit", every other
// field through "field.patch" with its value written ahead into the journal.
import type { AppContainer } from '../app/app';
import { canWrite } from '../core/access/access';
import { isViewOnly } from '../core/errors';
import { closingTasks } from './closing-tasks';

export type WriterApp = Pick<AppContainer, 'commands' | 'feedback' | 'readModel'>;

/** Whether the user may still change the task; an unknown task is left to the command to refuse. */
export function taskWritable(app: Pick<AppContainer, 'readModel'>, taskId: string): boolean {
  const row = app.readModel.get().access.rows.get(taskId);
  return row === undefined || canWrite(row.access).ok;
}

/**
 * `showing` tells whether the editor still shows this task; its failures then show in the editor, not a toast.
 * A task whose list became view-only is not written at all: `readOnlyNow` tells the editor instead.
 */
export function createSaveWriter(app: WriterApp, taskId: string, showing: () => boolean, readOnlyNow: () => void = () => {}) {
  return async (field: string, value: unknown): Promise<boolean> => {
    if (!taskWritable(app, taskId)) {
      readOnlyNow();
      return false;
    }
    const outcome = field === 'title'
      ? await app.commands.run('task.edit', { taskId, field: 'title', value })
      : await app.commands.run('field.patch', { taskId, patch: { [field]: value }, journal: true });
    if (!outcome.ok && outcome.toastId !== null && showing() && !closingTasks(app).has(taskId)) {
      app.feedback.dismiss(outcome.toastId);
    }
    // The store knew of the view-only list before this window did.
    if (!outcome.ok && isViewOnly(outcome.error)) readOnlyNow();
    return outcome.ok;
  };
}
