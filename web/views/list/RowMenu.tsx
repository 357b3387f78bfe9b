// The task menu of a list body's row, at its more button or at the pointer.
import { useI18n } from '../../app/AppRoot';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import type { ListTreeRow } from './list-tree';
import { taskMenuItems, type TaskMenuAction } from '../tasks/task-menu';

export type RowMenuState = { readonly id: string; readonly point: { readonly x: number; readonly y: number } | null };

export type RowMenuProps = {
  readonly menu: RowMenuState;
  readonly rows: readonly ListTreeRow[];
  readonly sorted: boolean;
  readonly windows: boolean;
  readonly anchorId: string;
  readonly omit?: readonly TaskMenuAction[] | undefined;
  readonly onAction: (act: TaskMenuAction, id: string) => void;
  readonly onClose: () => void;
  /** Narrows the task menu to the entries a window offers. */
  readonly pick?: (items: MenuEntry[]) => MenuEntry[];
};

/** First and last among the row's siblings in the shown rows. */
function edges(rows: readonly ListTreeRow[], row: ListTreeRow): { first: boolean; last: boolean } {
  const siblings = rows.filter((r) => r.parentId === row.parentId && r.depth === row.depth);
  return { first: siblings[0]?.task.id === row.task.id, last: siblings[siblings.length - 1]?.task.id === row.task.id };
}

export function RowMenu(p: RowMenuProps) {
  const { tt, U } = useI18n();
  const row = p.rows.find((r) => r.task.id === p.menu.id);
  // A row that went away while its menu was open takes the menu with it.
  if (row === undefined) return null;
  const { task } = row;
  const all = taskMenuItems({
    id: task.id, readonly: task.readonly, windows: p.windows, done: task.status === 'done', timerRunning: task.timer !== null,
    topLevel: row.depth === 0 && task.isTopLevel, sorted: p.sorted, unordered: false, ...edges(p.rows, row),
  });
  const kept = p.omit ? all.filter((e) => typeof e !== 'object' || !('act' in e) || !p.omit?.includes(e.act as TaskMenuAction)) : all;
  const items = p.pick ? p.pick(kept) : kept;
  return (
    <MoreMenu<MenuItem>
      anchor={p.anchorId}
      anchorPoint={p.menu.point}
      items={items}
      labelText={tt('task.actionsNamed', { title: U(task.title) })}
      onSelect={(item) => {
        p.onClose();
        if (item.act) p.onAction(item.act as TaskMenuAction, task.id);
      }}
      onClose={() => p.onClose()}
    />
  );
}
