// The main window's editor menus, opened through the UI state: the task's
// actions beside the editor's more button, and the full path of its crumbs.
import { useMemo, useRef } from 'react';
import { useApp, useI18n } from '../app/AppRoot';
import { editorTaskOf } from '../editor/editor-task';
import { MenuPopover } from '../ui/kit/MenuPopover';
import { useReadModelState, useUiState } from '../ui/shell/app-hooks';
import { colourSlot } from '../views/models/colour-slot';
import { stickyMenuShown } from '../views/sticky/sticky-open';
import { taskNavActions } from '../views/task-panel/task-nav';
import { rowsById } from '../views/models/view-index';
import { crumbItems, editorActionItems, shownEditorMenu, type ShownEditorMenu } from './editor-menu-items';

export function EditorMoreMenu() {
  const app = useApp();
  const { tt } = useI18n();
  const overlay = useUiState(app).overlay;
  const { model } = useReadModelState(app);
  const nav = useMemo(() => taskNavActions(app, tt), [app, tt]);
  const last = useRef<ShownEditorMenu | null>(null);
  const now = shownEditorMenu(overlay);
  if (now) last.current = now;
  const shown = now ?? last.current;
  if (!shown) return null;
  const open = now !== null;
  const task = editorTaskOf(model, shown.arg);
  let items;
  if (shown.menu === 'editor') {
    // A viewer of the task gets no actions menu; its crumbs still open.
    if (rowsById(model).get(shown.arg)?.access === 'viewer') return null;
    const home = task?.crumbs.find((c) => c.kind === 'list')?.id ?? '';
    items = editorActionItems(shown.arg, home, task?.parent != null, stickyMenuShown(app), shown.prevNext === true);
  } else {
    const colourOf = (listId: string) => colourSlot(model.lists.find((l) => l.list.id === listId)?.list.color);
    items = crumbItems(task?.crumbs ?? [], colourOf);
  }
  // Only while the overlay is still this menu: an overlay the act opened stays.
  const close = () => {
    if (shownEditorMenu(app.ui.get().overlay)) app.ui.patch({ overlay: null });
  };
  return (
    <MenuPopover key={`${shown.menu}:${shown.anchor}:${shown.arg}`} anchor={shown.anchor} align={shown.align} open={open} items={items}
      onClose={close}
      onSelect={(item) => {
        if (item.act) void nav.run(item.act, item.arg ?? '');
      }} />
  );
}
