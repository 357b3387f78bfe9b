// The lists a task may be in, as a searchable picker beside its button; the
// only list of a task is required and cannot be taken away.
import { useApp, useI18n } from '../../app/AppRoot';
import { Combobox } from '../../ui/kit/Combobox';
import { Popover } from '../../ui/kit/Popover';
import { isColourSlot } from '../../views/models/colour-slot';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { closePicker } from './picker-state';
import type { DetailsModel } from './use-details';

export function ListsPicker({ task, details, writes }: { readonly task: TaskDetails; readonly details: DetailsModel; readonly writes: FieldWrites }) {
  const app = useApp();
  const i18n = useI18n();
  const ids = task.lists.map((l) => l.id);
  const only = ids.length === 1 ? ids[0] : undefined;
  const items = details.offeredLists.map((l) => ({
    id: l.id, text: l.name, dot: isColourSlot(l.color) ? l.color : undefined, selected: ids.includes(l.id),
    required: l.id === only, meta: l.id === only ? i18n.tt('lists.last') : undefined, metaTip: l.id === only ? 'lists.lastTip' : undefined,
  }));
  return (
    <Popover anchor="anchor-lists" id="anchor-lists-pop" open align="end" width={300} label="task.addToLists" onClose={() => closePicker(app, 'lists')}>
      <Combobox variant="picker" kind="other" inputId="anchor-lists-search" items={items} popupLabel="task.addToLists" aria="move.search"
        search={{ placeholder: 'move.search' }} placeholder="move.search" note={<span className="t-caption t-secondary">{i18n.t('lists.lastTip')}</span>}
        onAdd={(item) => void writes.lists(ids.includes(item.id) ? ids : [...ids, item.id])}
        onRemove={(id) => {
          if (id !== only) void writes.lists(ids.filter((x) => x !== id));
        }} />
    </Popover>
  );
}
