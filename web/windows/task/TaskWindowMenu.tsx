// The task's actions under the editor's more button in a task window.
import { useI18n } from '../../app/AppRoot';
import { editorActionItems } from '../../menus/editor-menu-items';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { DismissReason } from '../../ui/overlay/overlay-stack';

/** The editor's actions less "show in list": a window has no views. */
export function taskWindowMenuItems(taskId: string, subtask: boolean): MenuEntry[] {
  return editorActionItems(taskId, '', subtask, true).filter((e) => typeof e !== 'object' || !('act' in e) || e.act !== 'openList');
}

export const MORE_BUTTON = 'anchor-editor-more';

export function TaskWindowMenu({ taskId, title, subtask, onSelect, onClose }: {
  readonly taskId: string;
  readonly title: string;
  readonly subtask: boolean;
  readonly onSelect: (act: string) => void;
  readonly onClose: (reason: DismissReason) => void;
}) {
  const { tt } = useI18n();
  return (
    <MenuPopover
      anchor={MORE_BUTTON} open items={taskWindowMenuItems(taskId, subtask)} align="end"
      labelText={tt('task.actionsNamed', { title })}
      onClose={onClose}
      onSelect={(item) => item.act && onSelect(item.act)}
    />
  );
}
