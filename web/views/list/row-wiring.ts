// What a list body needs from the window beyond its model and actions: the
// work timer, the menu entries the window runs itself, and the sidebar's drag hand-off.
import { useMemo } from 'react';
import type { AppContainer } from '../../app/app';
import { timerService, timerCommandIds } from '../../app/timer/timer-service';
import type { TaskMenuAction } from '../tasks/task-menu';
import { copyTaskLink } from '../tasks/view-actions';

export type RowWiring = {
  readonly onTimer: (id: string, running: boolean) => void;
  readonly onMenuAction: (act: TaskMenuAction, id: string) => void;
  readonly onDragTask: (drag: { taskId: string; sourceListId: string | null } | null) => void;
  readonly windows: boolean;
};

/** `others` takes the menu entries the page handles (lists picker, templates, task window). */
export function useRowWiring(app: AppContainer, others?: (act: TaskMenuAction, id: string) => void): RowWiring {
  return useMemo(() => ({
    onTimer: (id, running) => void timerService(app).run(running ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' }),
    onMenuAction: (act, id) => {
      if (act === 'copyLink') void copyTaskLink(app, id);
      else others?.(act, id);
    },
    onDragTask: (dnd) => app.ui.patch({ dnd }),
    windows: app.platform.capabilities.windows,
  }), [app, others]);
}
