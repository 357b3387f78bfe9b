// Openers the list page calls whose owners live beside it: the list's menu
// and its sticky window. Each is one function so the owner can take it over.
import type { AppContainer } from '../../app/app';

export function openListMenu(app: AppContainer, listId: string): void {
  app.ui.patch({ overlay: { type: 'menu', menu: 'list', listId, anchor: 'anchor-list-more' } });
}

/** Opens the list as a sticky window; a window that cannot open says so. */
export function openListSticky(app: AppContainer, listId: string): void {
  void app.platform.windows.open('sticky', listId, { focus: true }).catch(() => app.feedback.error({ key: 'admin.err.generic' }));
}

/** Opens the templates menu beside the given anchor. */
export function openTemplatesMenu(app: AppContainer, listId: string, anchor: string): void {
  app.ui.patch({ overlay: { type: 'menu', menu: 'templates', listId, anchor } });
}
