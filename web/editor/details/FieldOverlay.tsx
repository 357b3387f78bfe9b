// The open picker of the panel's task: a calendar, the lists picker, the
// repeat builder or the tags list, one at a time, fresh for each task and kind.
import { useMemo } from 'react';
import { useApp } from '../../app/AppRoot';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import type { TaskDetails } from '../../views/models/task-details';
import { RepeatBuilder } from '../repeat/RepeatBuilder';
import { DatePicker } from './DatePicker';
import { fieldWrites, type FieldWrites } from './field-writes';
import { ListsPicker } from './ListsPicker';
import { closePicker, pickerOf, setNeedsDue, type PickerState } from './picker-state';
import { TagsPopover } from './TagsPopover';
import { useDetailsModel, type DetailsModel } from './use-details';

type PickerProps = { readonly task: TaskDetails; readonly details: DetailsModel; readonly writes: FieldWrites; readonly pickers: PickerState };

function RepeatPicker({ task, details, writes }: Omit<PickerProps, 'pickers'>) {
  const app = useApp();
  return (
    <RepeatBuilder rule={task.recurrence ?? null} rules={details.rules} due={task.dueDate ?? null} today={details.today} focus
      onCancel={() => closePicker(app, 'repeat')}
      onSave={(rule) => {
        const { patch, inverse } = details.rules.repeatChoice(task, rule, details.today);
        closePicker(app, 'repeat');
        setNeedsDue(app, rule !== null && !task.dueDate);
        void writes.patch(patch, rule === null ? inverse : null);
      }} />
  );
}

function FieldPickers(p: PickerProps) {
  switch (p.pickers.picker) {
    case 'due':
    case 'start': return <DatePicker task={p.task} field={p.pickers.picker} details={p.details} writes={p.writes} />;
    case 'lists': return p.task.readonly || p.task.isSubtask ? null : <ListsPicker task={p.task} details={p.details} writes={p.writes} />;
    case 'repeat': return p.task.readonly ? null : <RepeatPicker task={p.task} details={p.details} writes={p.writes} />;
    case 'tags': return <TagsPopover {...p} />;
    case null: return null;
  }
}

/** Without a task id it follows the task of the side panel. */
export function FieldOverlay(props: { readonly taskId?: string }) {
  const app = useApp();
  const ui = useUiState(app);
  const panel = ui.panel;
  const taskId = props.taskId ?? (panel !== null && 'taskId' in panel ? panel.taskId : '');
  const { loaded } = useReadModelState(app);
  const details = useDetailsModel();
  const writes = useMemo(() => fieldWrites(app, taskId), [app, taskId]);
  const pickers = pickerOf(ui);
  const task = details.task(taskId);
  if (!loaded || !task || pickers.picker === null) return null;
  if (panel === null || !('taskId' in panel) || panel.taskId !== taskId || panel.state !== undefined) return null;
  return <FieldPickers key={`${taskId}:${pickers.picker}`} task={task} details={details} writes={writes} pickers={pickers} />;
}
