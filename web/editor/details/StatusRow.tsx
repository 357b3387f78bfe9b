// Status: a segmented choice, or for a task whose sub-tasks decide, a badge.
import { useI18n } from '../../app/AppRoot';
import { Badge } from '../../ui/kit/badges';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { PropRow } from './PropRow';

const ICONS = { todo: 'status.todo', wip: 'status.inProgress', done: 'status.done' } as const;
const TONES = { todo: undefined, wip: 'info', done: 'success' } as const;

export function StatusRow({ task, writes }: { readonly task: TaskDetails; readonly writes: FieldWrites }) {
  const { t, tt } = useI18n();
  const editable = !task.readonly;
  return (
    <PropRow icon="field.status" label="status.label">
      {task.derived ? (
        <div className="col col--4">
          <span><Badge tone={TONES[task.status]} icon={ICONS[task.status]}>{t(`status.${task.status}`)}</Badge></span>
          <span className="t-caption t-secondary">{t('status.derivedHint')}</span>
        </div>
      ) : (
        <Segmented size="sm" label={tt('status.label')} value={task.status} disabled={!editable} act={editable ? 'setStatus' : undefined}
          options={(['todo', 'wip', 'done'] as const).map((s) => ({ value: s, label: t(`status.${s}`) }))}
          onValueChange={(s) => void writes.status(s as 'todo' | 'wip' | 'done')} />
      )}
    </PropRow>
  );
}
