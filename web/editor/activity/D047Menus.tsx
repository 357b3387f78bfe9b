// The file and comment menus of the editor's sections, drawn outside the
// editor's scroll area for the task the panel shows.
import { useRef } from 'react';
import { useApp } from '../../app/AppRoot';
import { useAttachmentFiles } from '../../desktop/attachments/use-attachment-files';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useUiState } from '../../ui/shell/app-hooks';
import { activityMemoryOf } from './activity-memory';
import { deleteComment, removeAttachment } from './comment-runs';
import { commentMenuItems, fileMenuItems, parseItemMenu, type ItemMenu } from './item-menu';
import { reloadTaskRows } from './task-rows';
import { useTaskActivity } from './use-task-activity';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';

function focusAfterDelete(): void {
  requestAnimationFrame(() => {
    const first = document.querySelector<HTMLElement>('#sec-activity .activity__list button');
    (first ?? document.querySelector<HTMLElement>('#sec-activity .comment-composer textarea'))?.focus();
  });
}

function ItemMenus({ taskId }: { readonly taskId: string }) {
  const a = useTaskActivity(taskId);
  const files = useAttachmentFiles(a.app, taskId, a.rows.attachments);
  const last = useRef<ItemMenu | null>(null);
  const now = parseItemMenu(a.ui.overlay);
  if (now) last.current = now;
  const shown = now ?? last.current;
  if (!shown || !a.vm?.task) return null;
  const close = () => {
    if (parseItemMenu(a.app.ui.get().overlay)) a.app.ui.patch({ overlay: null, menuFor: null });
  };
  const file = shown.menu === 'file' ? a.vm.files[shown.index] : undefined;
  const comment = shown.menu === 'comment' ? a.vm.stream.find((c) => c.kind === 'comment' && c.index === shown.index) : undefined;
  const missing = file ? file.missing || (files?.missing.includes(file.id) ?? false) : true;
  const items: MenuEntry[] = shown.menu === 'file' ? fileMenuItems(shown.index, !missing && (files !== null)) : commentMenuItems(shown.index);
  const act = (item: MenuItem) => {
    if (file) {
      const row = a.rows.attachments.find((r) => r.id === file.id);
      if (!row) return;
      if (item.act === 'open') files?.open(row);
      if (item.act === 'remove') void (files ? files.remove(row).then(() => reloadTaskRows(a.app, taskId)) : removeAttachment(a.app, row));
      return;
    }
    if (comment?.kind !== 'comment' || !comment.own) return;
    const row = a.rows.comments.find((r) => r.id === comment.id);
    if (!row) return;
    if (item.act === 'edit') activityMemoryOf(a.app).editRequest.setState({ taskId, commentId: row.id }, true);
    if (item.act === 'delete') void deleteComment(a.app, row).then(focusAfterDelete);
  };
  const props = {
    anchor: shown.anchor, items, open: now !== null,
    onClose: close,
    onSelect: (item: MenuItem) => {
      close();
      act(item);
    },
  };
  const key = `${shown.menu}:${shown.index}`;
  return a.app.role === 'main' ? <MenuPopover key={key} {...props} /> : <MoreMenu key={key} {...props} transparentFallback />;
}

export function D047Menus() {
  const app = useApp();
  const panel = useUiState(app).panel;
  const taskId = panel !== null && 'taskId' in panel ? panel.taskId : null;
  return taskId === null ? null : <ItemMenus key={taskId} taskId={taskId} />;
}
