// The editor's save writer: a typed title through "task.edit", every other
// field through "field.patch" with its value written ahead into the journal.
import type { AppContainer } from '../app/app';
import { closingTasks } from './closing-tasks';

export type WriterApp = Pick<AppContainer, 'commands' | 'feedback'>;

/** `showing` tells whether the editor still shows this task; its failures then show in the editor, not a toast. */
export function createSaveWriter(app: WriterApp, taskId: string, showing: () => boolean) {
  return async (field: string, value: unknown): Promise<boolean> => {
    const outcome = field === 'title'
      ? await app.commands.run('task.edit', { taskId, field: 'title', value })
      : await app.commands.run('field.patch', { taskId, patch: { [field]: value }, journal: true });
    if (!outcome.ok && outcome.toastId !== null && showing() && !closingTasks(app).has(taskId)) {
      app.feedback.dismiss(outcome.toastId);
    }
    return outcome.ok;
  };
}
