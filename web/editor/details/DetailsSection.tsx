// The editor's first section: the details card and the notes below it.
import { useEffect, useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { DependenciesSection } from '../../views/task-panel/DependenciesSection';
import { applyDateChange } from './apply-date';
import { DueRow, RepeatRow, StartRow } from './DateRows';
import { EffortRow, EstimateRow } from './EffortEstimate';
import { fieldWrites } from './field-writes';
import { ListsRow } from './ListsRow';
import { NotesCard } from './NotesCard';
import { pickerOf, usePickerState } from './picker-state';
import { PriorityRows } from './PriorityRows';
import { StatusRow } from './StatusRow';
import { TagsField } from './TagsField';
import { useDetailsModel } from './use-details';

/**
 * Leaving the task (the panel is keyed by it, so this section goes away) closes
 * its field picker and forgets the last refused dates and repeat.
 */
function useResetOnLeave(taskId: string): void {
  const app = useApp();
  useEffect(() => () => {
    const open = pickerOf(app.ui.get()).picker !== null;
    app.ui.patch({ invalidDates: false, invalidRepeat: false, ...(open ? { overlay: null } : {}) });
  }, [app, taskId]);
}

export function DetailsSection({ taskId }: { readonly taskId: string }) {
  const app = useApp();
  const i18n = useI18n();
  const pickers = usePickerState(app);
  const details = useDetailsModel();
  const writes = useMemo(() => fieldWrites(app, taskId), [app, taskId]);
  useResetOnLeave(taskId);
  const task = details.task(taskId);
  if (!task) return null;
  const onDateChange = (field: 'due' | 'start', value: string | null) => applyDateChange(app, writes, task, details.rules, field, value);
  return (
    <section id="sec-details" className="editor-section details" aria-label={i18n.tt('editor.details')}>
      <div className="editor-card details-card">
        <StatusRow task={task} writes={writes} />
        <ListsRow task={task} writes={writes} open={pickers.picker === 'lists'} />
        <DueRow task={task} details={details} pickers={pickers} onDateChange={onDateChange} />
        <StartRow task={task} pickers={pickers} />
        <DependenciesSection taskId={taskId} readOnly={task.readonly} />
        <RepeatRow task={task} details={details} pickers={pickers} />
        <PriorityRows task={task} />
        <EffortRow task={task} />
        <EstimateRow task={task} />
        <TagsField task={task} details={details} writes={writes} pickers={pickers} />
      </div>
      <NotesCard key={taskId} task={task} />
    </section>
  );
}
