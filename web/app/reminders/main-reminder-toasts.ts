// The in-app reminder toasts of the main window and what their buttons do.
import { VIEW_COMMANDS, viewCommandIds } from '../../commands/families/view-commands';
import { ensureFamily } from '../../commands/runtime-of';
import type { MainApp } from '../members/main-app';
import type { ReminderPoll } from './reminder-poll';
import { createReminderToasts, type ReminderToasts } from './reminder-toasts';

export function createMainReminderToasts(a: () => MainApp, poll: () => ReminderPoll | null): ReminderToasts {
  return createReminderToasts({
    feedback: { toast: (input) => a().feedback.toast(input), dismiss: (id) => a().feedback.dismiss(id) },
    async markDone(taskId) {
      const task = a().readModel.store.getState().raw.tasks.find((t) => t.id === taskId);
      if (!task || task.status === 'done') return;
      ensureFamily(a().commands, VIEW_COMMANDS);
      await a().commands.run(viewCommandIds.toggleDone, { taskId });
    },
    open: (taskId) => a().router.openPath(`/tasks/${taskId}`),
    async snooze(reminder) {
      try {
        await poll()?.snooze(reminder, { propagateError: true });
      } catch (error) {
        console.warn('[reminders] the snooze could not be saved', error);
        a().feedback.error({ key: 'admin.err.generic', group: 'reminders:snooze' });
      }
    },
  });
}
