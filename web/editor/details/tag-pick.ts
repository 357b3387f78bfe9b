// One pick in the tags list, shared by the field's keys and the list's rows:
// the write, the polite announcement, and a cleared query after a create.
import type { AppContainer } from '../../app/app';
import type { I18n } from '../../i18n/i18n';
import { announceIn } from '../../ui/interaction/announcer';
import type { TaskDetails } from '../../views/models/task-details';
import type { FieldWrites } from './field-writes';
import { openPicker } from './picker-state';
import { tagPick, tagRows, type TagRows } from './tag-rows';
import type { DetailsModel } from './use-details';

export function rowsForQuery(details: DetailsModel, task: TaskDetails, query: string): TagRows {
  return tagRows(query, details.tags, task.tags, details.rules.normaliseTagName);
}

export const rowCount = (rows: TagRows): number => rows.rows.length + (rows.create === null ? 0 : 1);

export function pickTagRow(
  app: Pick<AppContainer, 'ui'>, tt: I18n['tt'],
  task: TaskDetails, writes: FieldWrites, rows: TagRows, index: number, query: string,
): void {
  const pick = tagPick(rows, index, task.tags.map((t) => t.id));
  if (pick === null) return;
  void writes.tags(pick.tagIds, pick.create);
  announceIn(document, tt(pick.added ? 'tags.added' : 'tags.removed', { tag: pick.name }));
  if (pick.create !== null) openPicker(app, 'tags', '', -1);
  else openPicker(app, 'tags', query, index);
}
