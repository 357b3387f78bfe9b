// The second button of a reminder toast: snooze it for a few minutes.
import type { ReactNode } from 'react';
import type { AppContainer } from '../app/app';
import { reminderGroupPrefix } from '../app/reminders/reminder-toasts';
import { K } from '../core/k';
import type { I18n } from '../i18n/i18n';
import { Button } from '../ui/kit/Button';

export function reminderToastExtras(app: Pick<AppContainer, 'services'>, i18n: Pick<I18n, 'tt'>) {
  return (key: string, _id: string, group: string | null): ReactNode => {
    if (key !== 'toast.dueNow' || !group?.startsWith(reminderGroupPrefix)) return null;
    const taskId = group.slice(reminderGroupPrefix.length);
    return (
      <Button variant="tertiary" size="sm" label={i18n.tt('os.snooze', { n: K.snoozeMin })} act="reminderSnooze" arg={taskId}
        onClick={() => app.services.reminderToasts?.current(taskId)?.run('snooze')} />
    );
  };
}
