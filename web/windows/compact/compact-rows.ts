// What the compact window's task rows ask for: the row menu's entries and
// the commands behind a tick, the timer, the outline moves, duplicate, delete
// and the hand-offs to the task window and the main window.
import type { AppContainer } from '../../app/app';
import { formatRoute } from '../../app/routing/route-path';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { openerOf, openTaskWindowOrMain, requestNavigation } from '../../app/windows/window-openers';
import { stickyCommandIds } from '../../commands/families/sticky';
import type { MenuEntry } from '../../ui/kit/menu-model';
import type { ListTreeRow } from '../../views/list/list-tree';
import { ALL, type DrillPlace } from '../../views/models/drill-place';
import { pickMenuActs, type TaskMenuAction } from '../../views/tasks/task-menu';
import { runViewCommand } from '../../views/tasks/view-actions';
import { fullRouteOf, taskPlaceOf } from './drill-nav';

/** The row menu's entries in order; only one of the two timer entries is ever offered. */
const compactActs = [
  'openTaskWindow', 'startTimer', 'stopTimer', 'rename', 'moveDialog', 'moveUp', 'moveDown', 'indent', 'outdent', 'duplicate', '-', 'deleteTask',
] as const;

export const compactMenuItems = (items: MenuEntry[]): MenuEntry[] => pickMenuActs(items, compactActs);

/** The list a row's outline moves run in: the shown list, else the row's first list. */
export function rowListOf(place: DrillPlace, row: ListTreeRow): string | null {
  if (place.level === 'tasks' && place.list !== ALL) return place.list;
  return row.task.lists[0]?.id ?? null;
}


export type CompactRowDeps = {
  readonly place: DrillPlace;
  readonly rows: readonly ListTreeRow[];
  readonly copyTitle: (title: string) => string;
  readonly open: (place: DrillPlace) => void;
  readonly rename: (id: string) => void;
};

export function compactRowActions(app: AppContainer, d: CompactRowDeps) {
  const rowOf = (id: string) => d.rows.find((r) => r.task.id === id);
  const writable = (id: string): ListTreeRow | null => {
    const row = rowOf(id);
    return row !== undefined && !row.task.readonly ? row : null;
  };
  const outline = (id: string, run: (listId: string) => unknown) => {
    const row = writable(id);
    const listId = row === null ? null : rowListOf(d.place, row);
    if (listId !== null) void run(listId);
  };
  const actions = {
    toggleDone(id: string) {
      const row = writable(id);
      if (row) void runViewCommand(app, stickyCommandIds.setStatus, { taskId: id, status: row.task.status === 'done' ? 'todo' : 'done' });
    },
    timer(id: string) {
      const row = rowOf(id);
      if (!row) return;
      const service = timerService(app);
      if (row.task.timer !== null) void service.run(timerCommandIds.stop, { taskId: id });
      else void service.run(timerCommandIds.start, { taskId: id, surface: 'row' });
    },
    reorder: (id: string, direction: 'up' | 'down') => outline(id, (listId) => runViewCommand(app, stickyCommandIds.reorder, { taskId: id, listId, direction })),
    nest: (id: string, out: boolean) => outline(id, (listId) => runViewCommand(app, out ? stickyCommandIds.outdent : stickyCommandIds.indent, { taskId: id, listId })),
    duplicate(id: string) {
      const row = writable(id);
      if (row) void runViewCommand(app, 'task.duplicate', { taskId: id, title: d.copyTitle(row.task.title) });
    },
    delete(id: string) {
      if (writable(id)) void runViewCommand(app, 'task.delete', { taskIds: [id] });
    },
    rename(id: string) {
      if (writable(id)) d.rename(id);
    },
    commitRename: (id: string, title: string) => void runViewCommand(app, 'task.edit', { taskId: id, field: 'title', value: title }),
    openTask(id: string) {
      const place = taskPlaceOf(d.place, id);
      if (place) d.open(place);
    },
    openWindow: (id: string) => void openTaskWindowOrMain(openerOf(app), id, 'compact'),
    /** The main window shows the task in its list, with its panel open. */
    showInMain(id: string) {
      const place = taskPlaceOf(d.place, id);
      if (place) requestNavigation(openerOf(app), formatRoute(fullRouteOf(place)));
    },
  };
  const menuAct = (act: TaskMenuAction, id: string): void => {
    switch (act) {
      case 'openTask': return actions.openTask(id);
      case 'openTaskWindow': return actions.openWindow(id);
      case 'rename': return actions.rename(id);
      case 'toggleDone': return actions.toggleDone(id);
      case 'startTimer':
      case 'stopTimer': return actions.timer(id);
      case 'moveUp': return actions.reorder(id, 'up');
      case 'moveDown': return actions.reorder(id, 'down');
      case 'indent': return actions.nest(id, false);
      case 'outdent': return actions.nest(id, true);
      case 'duplicate': return actions.duplicate(id);
      case 'deleteTask': return actions.delete(id);
      case 'moveDialog': return actions.showInMain(id);
      default: return undefined;
    }
  };
  return { ...actions, menuAct };
}

export type CompactRowActions = ReturnType<typeof compactRowActions>;
