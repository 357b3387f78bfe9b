// Openers the list page shares with the sidebar: the list's menu, its sticky
// window, and the templates menu beside an anchor.
import type { AppContainer } from '../../app/app';
import { openStickyFor } from './workspace-app';

export function openListMenu(app: AppContainer, listId: string): void {
  app.ui.patch({ overlay: { type: 'menu', menu: 'list', arg: listId, anchor: 'anchor-list-more' } });
}

export function openListSticky(app: AppContainer, listId: string): void {
  void openStickyFor(app, listId);
}

/** Opens the templates menu beside the given anchor. */
export function openTemplatesMenu(app: AppContainer, listId: string, anchor: string): void {
  app.ui.patch({ overlay: { type: 'menu', menu: 'templates', listId, anchor } });
}
