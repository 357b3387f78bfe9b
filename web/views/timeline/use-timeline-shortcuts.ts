// The row shortcuts on a focused label row, bar or marker: add in the row's
// list, done, timer, inline rename, the move submenu, delete and the menu.
import type { RefObject } from 'react';
import type { AppContainer } from '../../app/app';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import type { TaskLine, TimelineRow } from '../models/timeline-model';
import { taskIdAt, useRowShortcuts } from '../tasks/bind-row-shortcuts';
import { runViewCommand, toggleTaskDone } from '../tasks/view-actions';
import { labelRowId } from './TimelineLabels';
import type { TimelineMenuState } from './TimelineMenus';

/** The list a new task goes to from a focused element: its task's first home list, or the list row itself. */
export function addListOf(rows: readonly TimelineRow[], root: HTMLElement | null, focused: Element | null): string | null {
  const taskId = taskIdAt(root, focused);
  const row = taskId !== null
    ? rows.find((r) => r.kind === 'task' && r.id === taskId)
    : rows.find((r) => r.kind === 'list' && focused instanceof HTMLElement && focused.id === labelRowId(r.id));
  if (row?.kind === 'task') return row.task.firstList.id;
  return row?.kind === 'list' ? row.id : null;
}

export type TimelineShortcutDeps = {
  readonly app: AppContainer;
  readonly root: RefObject<HTMLElement | null>;
  readonly rows: readonly TimelineRow[];
  readonly addTask: () => void;
  readonly setRenaming: (id: string) => void;
  readonly setMenu: (menu: TimelineMenuState) => void;
};

export function useTimelineShortcuts(d: TimelineShortcutDeps): void {
  const lineOf = (id: string) => d.rows.find((r): r is TaskLine => r.kind === 'task' && r.id === id);
  // Read-only tasks (shared to read, locked) take only the menu.
  const writable = (id: string) => lineOf(id)?.task.readonly === false;
  const menu = (id: string, level: TimelineMenuState['level']) => {
    const line = lineOf(id);
    if (line) d.setMenu({ line, point: null, level });
  };
  useRowShortcuts(useWindowDispatcher(), d.root, {
    addTask: d.addTask,
    done: (id) => { if (writable(id)) void toggleTaskDone(d.app, id); },
    timer: (id) => {
      if (writable(id)) void timerService(d.app).run(lineOf(id)?.task.timer ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' });
    },
    rename: (id) => { if (writable(id)) d.setRenaming(id); },
    moveTo: (id) => { if (writable(id)) menu(id, 'move'); },
    delete: (id) => { if (writable(id)) void runViewCommand(d.app, 'task.delete', { taskIds: [id] }); },
    contextMenu: (id) => menu(id, 'main'),
  });
}
