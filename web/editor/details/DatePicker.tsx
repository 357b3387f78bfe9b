// The due or start calendar, with the due time and its reminder for a task
// that has a due date.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { K } from '../../core/k';
import { CalendarPopover } from '../../ui/kit/CalendarPopover';
import { defaultQuickPicks } from '../../ui/kit/Calendar';
import type { TaskDetails } from '../../views/models/task-details';
import { applyDateChange } from './apply-date';
import { dueTimePatch } from './date-change';
import type { FieldWrites } from './field-writes';
import { closePicker } from './picker-state';
import { ReminderSelect } from './ReminderSelect';
import type { DetailsModel } from './use-details';

type Props = {
  readonly task: TaskDetails;
  readonly field: 'due' | 'start';
  readonly details: DetailsModel;
  readonly writes: FieldWrites;
};

export function DatePicker({ task, field, details, writes }: Props) {
  const app = useApp();
  const i18n = useI18n();
  const [reminderOpen, setReminderOpen] = useState(false);
  const writeTime = (time: string | null) => {
    const patch = dueTimePatch(task, time, K.reminderDefaultOffsetMin);
    if (patch) void writes.patch(patch);
  };
  const time = field === 'due' && task.dueDate ? {
    value: task.dueTime ?? null,
    // An empty or unreadable time writes nothing; only the switch removes a time.
    onChange: (t: string | null) => {
      if (t !== null) writeTime(t);
    },
    onToggle: (on: boolean) => {
      if (!on) writeTime(null);
    },
    reminder: task.dueTime ? (
      <ReminderSelect dueTime={task.dueTime} offset={task.reminderOffsetMin ?? null} open={reminderOpen} onOpenChange={setReminderOpen}
        onPick={(offset) => void writes.patch({ reminderOffsetMin: offset })} />
    ) : undefined,
  } : undefined;
  return (
    <CalendarPopover anchorId={field === 'due' ? 'anchor-due' : 'anchor-start'} open autoFocus label={field === 'due' ? 'task.due' : 'task.start'}
      value={(field === 'due' ? task.dueDate : task.startDate) ?? null} today={details.today} quickPicks={defaultQuickPicks(details.today)}
      weekStart={i18n.fmt.weekStart()} time={time}
      onPick={(date) => void applyDateChange(app, writes, task, details.rules, field, date)}
      onOpenChange={(open, reason) => {
        if (open) return;
        // Tab or a click outside belongs to the reminder menu while it is open.
        if (reminderOpen && (reason === 'tab' || reason === 'outside')) return;
        closePicker(app, field);
      }} />
  );
}
