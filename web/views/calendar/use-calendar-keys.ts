// The calendar's task shortcuts on the window's keyboard, and the chip of the
// task the panel opens, scrolled into view once.
import { useEffect, type RefObject } from 'react';
import type { AppContainer } from '../../app/app';
import { timerCommandIds, timerService } from '../../app/timer/timer-service';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import { useRowShortcuts } from '../tasks/bind-row-shortcuts';
import { openViewMenu } from '../tasks/ViewTaskMenu';
import { runViewCommand, toggleTaskDone } from '../tasks/view-actions';
import { CHIP_MENU, CHIP_MENU_ANCHOR, openChipMenu, openDayAdd } from './chip-wiring';

function timerOn(app: AppContainer, taskId: string): boolean {
  const timer = timerService(app).store.getState().timer;
  return timer !== null && timer.state === 'running' && timer.taskId === taskId;
}

export function useCalendarKeys(app: AppContainer, root: RefObject<HTMLElement | null>, focusDate: string): void {
  useRowShortcuts(useWindowDispatcher(), root, {
    addTask: () => openDayAdd(app, focusDate),
    done: (id) => void toggleTaskDone(app, id),
    timer: (id) => void timerService(app).run(timerOn(app, id) ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' }),
    // A chip has no inline rename: the task opens instead.
    rename: (id) => app.router.openTask(id),
    moveTo: (id) => openViewMenu(app, CHIP_MENU, id, CHIP_MENU_ANCHOR, null, true),
    delete: (id) => void runViewCommand(app, 'task.delete', { taskIds: [id] }),
    contextMenu: (id) => openChipMenu(app, id, null),
  });
}

/** When the panel opens a task, its chip comes into view once. */
export function useChipIntoView(panelTask: string | null): void {
  useEffect(() => {
    if (panelTask === null) return;
    const chip = document.querySelector<HTMLElement>(`.view .task-chip[data-task-id="${CSS.escape(panelTask)}"], .cal-day [data-task-id="${CSS.escape(panelTask)}"]`);
    if (chip && typeof chip.scrollIntoView === 'function') chip.scrollIntoView({ block: 'nearest' });
  }, [panelTask]);
}
