// The file and comment menus of the editor's sections, drawn outside the
// editor's scroll area for the task the panel shows.
import { useRef } from 'react';
import { useApp } from '../../app/AppRoot';
import { useAttachmentFiles, type AttachmentFiles } from '../../desktop/attachments/use-attachment-files';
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

type Activity = ReturnType<typeof useTaskActivity>;
type MenuOf = { readonly a: Activity; readonly taskId: string; readonly shown: ItemMenu; readonly open: boolean; readonly close: () => void };

/** The popover of a file or comment menu: a window menu in main, the in-window menu elsewhere. */
function ItemMenuPopover({ a, shown, open, close, items, act }: MenuOf & { readonly items: MenuEntry[]; readonly act: (item: MenuItem) => void }) {
  const props = {
    anchor: shown.anchor, items, open,
    onClose: close,
    onSelect: (item: MenuItem) => {
      close();
      act(item);
    },
  };
  const key = `${shown.menu}:${shown.index}`;
  return a.app.role === 'main' ? <MenuPopover key={key} {...props} /> : <MoreMenu key={key} {...props} transparentFallback />;
}

/** Open or remove one file of the task; open only when the file is there and can be opened. */
export function FileMenu(p: MenuOf & { readonly files: AttachmentFiles | null }) {
  const { a, files, taskId } = p;
  const file = a.vm?.files[p.shown.index];
  const missing = file ? file.missing || (files?.missing.includes(file.id) ?? false) : true;
  const act = (item: MenuItem) => {
    const row = file ? a.rows.attachments.find((r) => r.id === file.id) : undefined;
    if (!row) return;
    if (item.act === 'open') files?.open(row);
    if (item.act === 'remove') void (files ? files.remove(row).then(() => reloadTaskRows(a.app, taskId)) : removeAttachment(a.app, row));
  };
  return <ItemMenuPopover {...p} items={fileMenuItems(p.shown.index, !missing && files !== null)} act={act} />;
}

/** Edit or delete one of the user's own comments. */
export function CommentMenu(p: MenuOf) {
  const { a, taskId } = p;
  const comment = a.vm?.stream.find((c) => c.kind === 'comment' && c.index === p.shown.index);
  const act = (item: MenuItem) => {
    if (comment?.kind !== 'comment' || !comment.own) return;
    const row = a.rows.comments.find((r) => r.id === comment.id);
    if (!row) return;
    if (item.act === 'edit') activityMemoryOf(a.app).editRequest.setState({ taskId, commentId: row.id }, true);
    if (item.act === 'delete') void deleteComment(a.app, row).then(focusAfterDelete);
  };
  return <ItemMenuPopover {...p} items={commentMenuItems(p.shown.index)} act={act} />;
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
  const menu = { a, taskId, shown, open: now !== null, close };
  return shown.menu === 'file' ? <FileMenu {...menu} files={files} /> : <CommentMenu {...menu} />;
}

export function D047Menus() {
  const app = useApp();
  const panel = useUiState(app).panel;
  const taskId = panel !== null && 'taskId' in panel ? panel.taskId : null;
  return taskId === null ? null : <ItemMenus key={taskId} taskId={taskId} />;
}
