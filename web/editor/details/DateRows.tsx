// The due and start dates and the repeat rule: each opens its picker; the
// due date can be cleared; refusals and the next occurrence show beneath.
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { DateField } from '../../ui/kit/DateField';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { Select } from '../../ui/kit/Select';
import type { DetailsModel } from './use-details';
import type { TaskDetails } from '../../views/models/task-details';
import { repeatText } from '../repeat/repeat-text';
import { dueText } from './date-text';
import { type PickerState, openPicker } from './picker-state';
import { PropRow } from './PropRow';
import type { DateChange } from './date-change';

type Props = {
  readonly task: TaskDetails;
  readonly details: DetailsModel;
  readonly pickers: PickerState;
  readonly onDateChange: (field: 'due' | 'start', value: string | null) => Promise<DateChange>;
};

function DueCaption({ task, details }: Pick<Props, 'task' | 'details'>) {
  const i18n = useI18n();
  if (!task.dueDate) return null;
  if (task.dueState === 'overdue') {
    const n = details.rules.dayDiff(task.dueDate, details.today);
    return <span className="t-caption t-danger row row--4"><Icon name="field.overdue" size="xs" />{i18n.t('due.overdueBy', { n })}</span>;
  }
  const text = task.dueState === 'today' ? i18n.tt('date.today') : i18n.fmt.rel(task.dueDate);
  return <span className="t-caption t-secondary">{text}</span>;
}

export function DueRow({ task, details, pickers, onDateChange }: Props) {
  const app = useApp();
  const i18n = useI18n();
  const open = pickers.picker === 'due';
  return (
    <PropRow icon="field.due" label="task.due">
      <div className="col col--4">
        <DateField id="anchor-due" value={task.dueDate ?? null} valueText={task.dueDate ? dueText(i18n, task.dueDate, task.dueTime ?? null) : undefined}
          placeholder="date.addDue" aria="task.due" act="datePicker" readOnly={task.readonly} error={pickers.datesError}
          clear={task.readonly ? undefined : 'date.clearDue'} open={open}
          onOpenChange={(next) => openPicker(app, next ? 'due' : null)} onClear={() => void onDateChange('due', null)} />
        <DueCaption task={task} details={details} />
        {pickers.datesError ? <InlineMessage tone="error">{i18n.t('date.startAfterDue')}</InlineMessage> : null}
      </div>
    </PropRow>
  );
}

export function StartRow({ task, pickers }: Pick<Props, 'task' | 'pickers'>) {
  const app = useApp();
  const i18n = useI18n();
  const open = pickers.picker === 'start';
  return (
    <PropRow icon="field.start" label="task.start">
      <DateField id={open ? 'anchor-start' : 'field-start'} icon="field.start" value={task.startDate ?? null}
        valueText={task.startDate ? i18n.fmt.date(task.startDate, 'medium') : undefined} placeholder="date.addStart" aria="task.start"
        act="datePicker" readOnly={task.readonly} error={pickers.datesError} open={open}
        onOpenChange={(next) => openPicker(app, next ? 'start' : null)} />
    </PropRow>
  );
}

export function RepeatRow({ task, details, pickers }: Omit<Props, 'onDateChange'>) {
  const app = useApp();
  const i18n = useI18n();
  const rule = task.recurrence ?? null;
  const next = rule && task.dueDate ? details.rules.nextOccurrence(task.dueDate, rule) : null;
  return (
    <PropRow icon="field.repeat" label="task.repeat">
      <div className="col col--4">
        <Select id="anchor-repeat" popup="dialog" aria="task.repeat" act={task.readonly ? undefined : 'repeatBuilder'} disabled={task.readonly}
          value={rule ? repeatText(i18n, rule) : i18n.tt('repeat.none')} open={false}
          onOpenChange={(want) => {
            if (want && !task.readonly) openPicker(app, 'repeat');
          }} />
        {pickers.needsDue ? (
          <span className="repeat-needs-due" role="status"><Icon name="fb.warning" size="xs" />{i18n.t('repeat.needsDue')}</span>
        ) : next ? <span className="t-caption t-secondary">{i18n.t('repeat.next', { date: i18n.fmt.date(next, 'medium') })}</span> : null}
      </div>
    </PropRow>
  );
}
