// A due reminder as an in-app toast: Mark done and Snooze, or Open for a
// task in a locked list. One toast per task; every action withdraws it first.
import { K } from '../../core/k';
import type { ToastInput } from '../../commands/feedback-store';
import type { DueReminder } from './reminder-plan';

export type ReminderActionId = 'markDone' | 'snooze' | 'open';

export type ReminderToastModel = {
  readonly tone: 'info';
  readonly icon: 'field.reminder';
  readonly group: string;
  readonly key: string;
  readonly params: Readonly<Record<string, string | number>>;
  readonly actions: readonly { readonly id: ReminderActionId; readonly labelKey: string; readonly params?: Readonly<Record<string, number>>; readonly icon?: string }[];
};

export const reminderGroupPrefix = 'reminder:';

export function reminderToastModel(reminder: DueReminder): ReminderToastModel {
  const base = { tone: 'info', icon: 'field.reminder', group: `${reminderGroupPrefix}${reminder.taskId}` } as const;
  if (reminder.locked || reminder.title === null) {
    return { ...base, key: 'lock.lockedTask', params: {}, actions: [{ id: 'open', labelKey: 'common.open' }] };
  }
  return {
    ...base, key: 'toast.dueNow', params: { title: reminder.title },
    actions: [
      { id: 'markDone', labelKey: 'task.markDone', icon: 'act.check' },
      { id: 'snooze', labelKey: 'os.snooze', params: { n: K.snoozeMin } },
    ],
  };
}

export type ReminderToastDeps = {
  readonly feedback: { toast(input: ToastInput): string; dismiss(id: string): void };
  readonly markDone: (taskId: string) => void | Promise<void>;
  readonly open: (taskId: string) => void | Promise<void>;
  readonly snooze: (reminder: DueReminder) => void | Promise<void>;
};

export type ReminderToasts = {
  show(reminder: DueReminder): string;
  current(taskId: string): { readonly model: ReminderToastModel; run(action: ReminderActionId): void } | null;
  withdraw(taskId: string): void;
};

export function createReminderToasts(deps: ReminderToastDeps): ReminderToasts {
  const shown = new Map<string, { id: string; model: ReminderToastModel; reminder: DueReminder }>();

  function withdraw(taskId: string): void {
    const entry = shown.get(taskId);
    if (!entry) return;
    shown.delete(taskId);
    deps.feedback.dismiss(entry.id);
  }

  function run(reminder: DueReminder, action: ReminderActionId): void {
    withdraw(reminder.taskId);
    if (action === 'markDone') void deps.markDone(reminder.taskId);
    else if (action === 'open') void deps.open(reminder.taskId);
    else void deps.snooze(reminder);
  }

  return {
    show(reminder): string {
      const model = reminderToastModel(reminder);
      const first = model.actions[0];
      // A reminder that came while nobody looked must still be there when someone does.
      const id = deps.feedback.toast({
        tone: model.tone, icon: model.icon, key: model.key, params: model.params, group: model.group, durationMs: null,
        action: first ? { labelKey: first.labelKey, run: () => run(reminder, first.id) } : null,
      });
      shown.set(reminder.taskId, { id, model, reminder });
      return id;
    },
    current(taskId) {
      const entry = shown.get(taskId);
      if (!entry) return null;
      return { model: entry.model, run: (action) => run(entry.reminder, action) };
    },
    withdraw,
  };
}
