// What the sidebar's smart-list rows do: rename inline, move one place with
// the live line, duplicate, delete, and the menu's entries.
import type { AppContainer } from '../../app/app';
import { deleteSmartList, openSmartList } from '../../app/routing/smart-list-nav';
import { runSmartListCommand } from '../../commands/smart-list-store';
import { runStickyAction } from '../sticky/sticky-open';
import { openSmartListBuilder } from './smart-builder-open';

export type SmartEntry = { readonly id: string; readonly name: string };

/** Closes the field; a blank name keeps the old one, a failure reopens the field with the typed name. */
export async function renameSmart(app: AppContainer, id: string, text: string): Promise<boolean> {
  app.ui.patch({ renaming: null, nameDraft: null, navFocus: id });
  if (text.trim() === '') return false;
  const done = await runSmartListCommand(app, 'smart.rename', { id, name: text });
  if (done === null) {
    app.ui.patch({ renaming: id, nameDraft: text });
    return false;
  }
  return true;
}

/** Moves one place; at an edge only the live line speaks. */
export async function moveSmartOne(app: AppContainer, entries: readonly SmartEntry[], id: string, direction: 'up' | 'down'): Promise<void> {
  const at = entries.findIndex((e) => e.id === id);
  if (at < 0) return;
  if ((direction === 'up' && at === 0) || (direction === 'down' && at === entries.length - 1)) {
    app.ui.patch({ navMoved: { edge: direction === 'up' ? 'first' : 'last' } });
    return;
  }
  if ((await runSmartListCommand(app, 'smart.reorder', { id, direction })) === null) return;
  const pos = at + (direction === 'up' ? 0 : 2);
  app.ui.patch({ navFocus: id, navMoved: { name: entries[at]?.name ?? '', pos, total: entries.length } });
}

/** The copy a duplicate made opens, with its row holding the focus. */
function openCopy(app: AppContainer, id: string | null): void {
  if (!id) return;
  openSmartList(app, id);
  app.ui.patch({ navFocus: id });
}

export async function runSmartAction(app: AppContainer, entries: readonly SmartEntry[], id: string, act: string): Promise<void> {
  if (!entries.some((e) => e.id === id)) return;
  if (runStickyAction(app, act, { kind: 'smart', id })) {
    app.ui.patch({ overlay: null });
    return;
  }
  switch (act) {
    case 'editSmart': return openSmartListBuilder(app, id);
    case 'rename':
      app.ui.patch({ overlay: null, renaming: id, nameDraft: null });
      return;
    case 'duplicateSmart':
      app.ui.patch({ overlay: null });
      return openCopy(app, await runSmartListCommand(app, 'smart.duplicate', { id }));
    case 'navMoveUp':
    case 'navMoveDown':
      app.ui.patch({ overlay: null });
      return moveSmartOne(app, entries, id, act === 'navMoveUp' ? 'up' : 'down');
    case 'deleteSmart':
      return deleteSmartList(app, id);
  }
}
