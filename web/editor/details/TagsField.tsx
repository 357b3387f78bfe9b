// The task's tags as chips with a query field; the matching tags list is
// the tags picker, drawn by the field overlay beside this field.
import { useEffect, useState, type KeyboardEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { announceIn } from '../../ui/interaction/announcer';
import { isModifiedOrComposing } from '../../ui/interaction/nav-keys';
import { Badge } from '../../ui/kit/badges';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { openPicker, type PickerState } from './picker-state';
import { PropRow } from './PropRow';
import { pickTagRow, rowCount, rowsForQuery } from './tag-pick';
import { firstTagActive, nextTagActive, tagEnterIndex } from './tag-rows';
import type { DetailsModel } from './use-details';

export const TAGS_LISTBOX = 'anchor-tags-listbox';

const NAV_KEYS: Readonly<Record<string, 'down' | 'up' | 'home' | 'end'>> = { ArrowDown: 'down', ArrowUp: 'up', Home: 'home', End: 'end' };

type Props = { readonly task: TaskDetails; readonly details: DetailsModel; readonly writes: FieldWrites; readonly pickers: PickerState };

export function TagsField({ task, details, writes, pickers }: Props) {
  const app = useApp();
  const i18n = useI18n();
  const open = pickers.picker === 'tags';
  const [typed, setTyped] = useState('');
  // While the list is open its query is the field's text; a create clears both.
  useEffect(() => {
    if (open) setTyped(pickers.tagsQuery);
  }, [open, pickers.tagsQuery]);
  const query = open ? pickers.tagsQuery : typed;
  const active = open ? pickers.tagsActive : -1;
  const rows = rowsForQuery(details, task, query);
  const count = rowCount(rows);
  const type = (text: string) => {
    setTyped(text);
    openPicker(app, text.trim() === '' ? null : 'tags', text, -1);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (isModifiedOrComposing(e) || count === 0) return;
    const nav = NAV_KEYS[e.key];
    if (nav !== undefined && (open || nav === 'down' || nav === 'up')) {
      e.preventDefault();
      e.stopPropagation();
      openPicker(app, 'tags', query, nextTagActive(active, count, open, nav, firstTagActive(rows)));
      return;
    }
    const picked = e.key === 'Enter' && open ? tagEnterIndex(rows, active) : null;
    if (picked !== null) {
      e.preventDefault();
      e.stopPropagation();
      pickTagRow(app, i18n.tt, task, writes, rows, picked, query);
    }
  };
  const remove = (id: string, name: string) => {
    void writes.tags(task.tags.filter((t) => t.id !== id).map((t) => t.id));
    announceIn(document, i18n.tt('tags.removed', { tag: name }));
  };
  return (
    <PropRow icon="obj.tag" label="task.tags">
      <div className="input input--sm combobox details-tags">
        {task.tags.map((tag) => (
          <Badge key={tag.id} cls="details-tag" remove={task.readonly ? undefined : i18n.tt('task.removeTag', { tag: tag.name })}
            removeTabIndex={-1} onRemove={() => remove(tag.id, tag.name)}>
            <span className="tag-chip"><bdi className="u" dir="auto">{tag.name}</bdi></span>
          </Badge>
        ))}
        {task.readonly ? null : (
          <input id="anchor-tags" role="combobox" dir="auto" aria-label={i18n.tt('task.addTag')} placeholder={i18n.tt('task.addTag')}
            aria-autocomplete="list" aria-expanded={open ? 'true' : 'false'} aria-controls={open ? TAGS_LISTBOX : undefined}
            aria-activedescendant={open && active >= 0 ? `${TAGS_LISTBOX}-${active}` : undefined} value={query}
            onChange={(e) => type(e.target.value)} onKeyDown={onKeyDown}
            onClick={() => {
              if (!open) openPicker(app, 'tags', query, -1);
            }} />
        )}
      </div>
    </PropRow>
  );
}
