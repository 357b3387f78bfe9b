// The task's actions under the editor's more button in a task window.
import { useI18n } from '../../app/AppRoot';
import { editorActionItems } from '../../menus/editor-menu-items';
import type { MenuEntry } from '../../ui/kit/menu-model';
import { MenuPopover } from '../../ui/kit/MenuPopover';
import type { DismissReason } from '../../ui/overlay/overlay-stack';

/** The editor's actions less "show in list": a window has no views. */
export function taskWindowMenuItems(taskId: string, subtask: boolean, prevNext = false): MenuEntry[] {
  return editorActionItems(taskId, '', subtask, true, prevNext).filter((e) => typeof e !== 'object' || !('act' in e) || e.act !== 'openList');
}

export const MORE_BUTTON = 'anchor-editor-more';

export function TaskWindowMenu({ taskId, title, subtask, prevNext, onSelect, onClose }: {
  readonly taskId: string;
  readonly title: string;
  readonly subtask: boolean;
  readonly prevNext: boolean;
  readonly onSelect: (act: string) => void;
  readonly onClose: (reason: DismissReason) => void;
}) {
  const { tt } = useI18n();
  return (
    <MenuPopover
      anchor={MORE_BUTTON} open items={taskWindowMenuItems(taskId, subtask, prevNext)} align="end"
      labelText={tt('task.actionsNamed', { title })}
      onClose={onClose}
      onSelect={(item) => item.act && onSelect(item.act)}
    />
  );
}
