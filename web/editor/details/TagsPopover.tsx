// The tags list under the tags field: a multi-select list of the rows for
// the query, each a checkbox and the tag, and the create row.
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { ListBox, Option } from '../../ui/kit/ListBox';
import { Popover } from '../../ui/kit/Popover';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { closePicker, type PickerState } from './picker-state';
import { pickTagRow, rowsForQuery } from './tag-pick';
import { TAGS_LISTBOX } from './TagsField';
import type { DetailsModel } from './use-details';

type Props = { readonly task: TaskDetails; readonly details: DetailsModel; readonly writes: FieldWrites; readonly pickers: PickerState };

export function TagsPopover({ task, details, writes, pickers }: Props) {
  const app = useApp();
  const i18n = useI18n();
  if (task.readonly) return null;
  const query = pickers.tagsQuery;
  const rows = rowsForQuery(details, task, query);
  if (rows.rows.length === 0 && rows.create === null) return null;
  const pick = (index: number) => pickTagRow(app, i18n.tt, task, writes, rows, index, query);
  const optionId = (i: number) => `${TAGS_LISTBOX}-${i}`;
  return (
    <Popover anchor="anchor-tags" align="end" variant="bare" width={300} initialFocus="none" focus={false} onClose={() => closePicker(app, 'tags')}>
      <div className="overlay details-tags-pop" role="dialog" aria-label={i18n.tt('task.tags')}>
        <ListBox id={TAGS_LISTBOX} label={i18n.tt('task.tags')} multiselectable activeId={pickers.tagsActive >= 0 ? optionId(pickers.tagsActive) : null}>
          {rows.rows.map((row, i) => (
            <Option key={row.id} id={optionId(i)} active={i === pickers.tagsActive} selected={row.selected} onSelect={() => pick(i)}>
              <span className="checkbox" aria-hidden="true" aria-checked={row.selected ? 'true' : 'false'}><Icon name="act.check" size="xs" /></span>
              <span className="tag-chip"><bdi className="u" dir="auto">{row.name}</bdi></span>
            </Option>
          ))}
          {rows.create === null ? null : (
            <Option id={optionId(rows.rows.length)} create active={pickers.tagsActive === rows.rows.length} onSelect={() => pick(rows.rows.length)}>
              <Icon name="act.add" size="sm" /><span>{i18n.t('tags.create', { tag: i18n.U(rows.create) })}</span>
            </Option>
          )}
        </ListBox>
      </div>
    </Popover>
  );
}
