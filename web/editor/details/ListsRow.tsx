// The lists a task is in, with their colour dots: removable while it has
// more than one, and the button that opens the lists picker.
import { useApp, useI18n } from '../../app/AppRoot';
import { Badge } from '../../ui/kit/badges';
import { Button } from '../../ui/kit/Button';
import { isColourSlot } from '../../views/models/colour-slot';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { openPicker } from './picker-state';
import { PropRow } from './PropRow';

export function ListsRow({ task, writes, open }: { readonly task: TaskDetails; readonly writes: FieldWrites; readonly open: boolean }) {
  const app = useApp();
  const i18n = useI18n();
  const changeable = !task.readonly && !task.isSubtask;
  const removable = changeable && task.lists.length > 1;
  return (
    <PropRow icon="obj.list" label="task.location" top>
      <div className="col col--4">
        <div className="row row--4 prop__chips">
          {task.lists.map((l) => (
            <Badge key={l.id} outline dot={isColourSlot(l.color) ? l.color : undefined}
              remove={removable ? i18n.tt('task.removeFromList', { list: l.name }) : undefined}
              onRemove={() => void writes.lists(task.lists.filter((x) => x.id !== l.id).map((x) => x.id))}>
              <bdi className="u" dir="auto">{l.name}</bdi>
            </Badge>
          ))}
          {changeable ? (
            <Button variant="tertiary" size="sm" icon="act.add" label={i18n.t('task.addToLists')} act="listsPicker"
              id="anchor-lists" expanded={open} popup="dialog"
              onClick={() => openPicker(app, open ? null : 'lists')} />
          ) : null}
        </div>
        {task.projects.length > 0 ? (
          <span className="t-caption t-secondary">{i18n.t('task.inProjects', { projects: i18n.U(i18n.list(task.projects)) })}</span>
        ) : null}
        {task.isSubtask ? <span className="t-caption t-secondary">{i18n.t('task.inheritsLists')}</span> : null}
      </div>
    </PropRow>
  );
}
