// The chip menu of the calendar: the view task menu at the chip or the
// pointer, and its Reschedule submenu of Today, Tomorrow, Next week and a date.
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerCommandIds, timerService } from '../../app/timer-service';
import type { MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useUiState } from '../../ui/shell/app-hooks';
import { rowActions } from '../list/row-actions';
import { moveSubmenuLabel, moveTargets, parseMoveKey } from '../tasks/move-targets';
import { viewTaskMenuItems, type TaskMenuAction } from '../tasks/task-menu';
import { copyTaskLink, moveTask, taskFactsOf, toggleTaskDone } from '../tasks/view-actions';
import { weekFirstOf } from '../models/calendar-model';
import { CHIP_MENU_ANCHOR, openChipMenu } from './chip-wiring';
import { todayOf } from './use-calendar';

type ChipMenu = { readonly taskId: string; readonly point: { x: number; y: number } | null; readonly cascade: boolean };

export function chipMenuOf(overlay: unknown): ChipMenu | null {
  const o = overlay as { type?: unknown; menu?: unknown; arg?: unknown; point?: unknown; cascade?: unknown } | null;
  if (!o || o.type !== 'menu' || o.menu !== 'calChip' || typeof o.arg !== 'string' || o.arg === '') return null;
  const p = o.point as { x?: unknown; y?: unknown } | null | undefined;
  const point = p && typeof p.x === 'number' && typeof p.y === 'number' ? { x: p.x, y: p.y } : null;
  return { taskId: o.arg, point, cascade: o.cascade === true };
}

/** Runs a chosen entry of the chip menu after the menu closed. */
export function runChipAction(app: AppContainer, act: TaskMenuAction, taskId: string, copyTitle: (title: string) => string): void {
  const facts = taskFactsOf(app, taskId);
  const actions = rowActions(app, { listId: null, manual: false, canWrite: () => facts !== null, copyTitle });
  switch (act) {
    case 'openTask':
    case 'rename': return app.router.openTask(taskId);
    case 'toggleDone': return void toggleTaskDone(app, taskId);
    case 'startTimer':
    case 'stopTimer': return void timerService(app).run(act === 'stopTimer' ? timerCommandIds.stop : timerCommandIds.start, { taskId, surface: 'row' });
    case 'deleteTask': return void actions.delete(taskId);
    case 'moveDialog': return actions.moveTo(taskId);
    case 'duplicate': return void actions.duplicate(taskId);
    case 'copyLink': return void copyTaskLink(app, taskId);
    case 'saveTemplate': return app.ui.patch({ overlay: { type: 'saveTemplate', arg: taskId } });
    case 'listsPicker': return app.ui.patch({ overlay: { type: 'listsPicker', arg: taskId } });
    case 'moveSubmenu': return openChipMenu(app, taskId, null, true);
    default: return undefined;
  }
}

export function CalendarMenus() {
  const app = useApp();
  const { tt, U, fmt } = useI18n();
  const menu = chipMenuOf(useUiState(app).overlay);
  if (menu === null) return null;
  const facts = taskFactsOf(app, menu.taskId);
  const card = app.readModel.store.getState().model.tasks.find((r) => r.task.id === menu.taskId);
  // A task that went away while its menu was open takes the menu with it.
  if (facts === null || card === undefined) return null;
  const close = () => app.ui.patch({ overlay: null });
  const today = todayOf(app);
  const week = fmt.weekInfo();
  const ctx = { today, weekFirst: weekFirstOf(week.first), dir: app.settings.i18n.get().dir, mediumDate: (d: string) => fmt.date(d, 'medium') };
  const items = menu.cascade
    ? moveTargets('calendar', facts, ctx)
    : viewTaskMenuItems({
      id: facts.id, readonly: card.access === 'viewer', windows: app.platform.capabilities.windows, done: facts.status === 'done',
      timerRunning: false, topLevel: card.task.parentId === null, sorted: false, first: false, last: false,
    }, { moveLabel: moveSubmenuLabel('calendar'), sticky: false });
  return (
    <MoreMenu<MenuItem>
      anchor={CHIP_MENU_ANCHOR}
      anchorPoint={menu.point}
      items={items}
      labelText={menu.cascade ? tt('cal.reschedule') : tt('task.actionsNamed', { title: U(facts.title) })}
      onSubmenu={(item) => runChipAction(app, item.act as TaskMenuAction, facts.id, (t) => tt('task.copySuffix', { title: t }))}
      onSelect={(item) => {
        if (item.act === 'moveSubmenu') return runChipAction(app, 'moveSubmenu', facts.id, (t) => t);
        close();
        if (item.act === 'move' && item.arg) {
          const move = parseMoveKey('calendar', item.arg, { today });
          if (move === null || !('date' in move)) return;
          void moveTask(app, move, { first: ctx.weekFirst, weekend: week.weekend }, { key: 'cal.rescheduled', params: { title: facts.title, date: fmt.date(move.date, 'medium') } });
          return;
        }
        if (item.act === 'pickDateFor') return app.router.openTask(facts.id);
        if (item.act) runChipAction(app, item.act as TaskMenuAction, facts.id, (t) => tt('task.copySuffix', { title: t }));
      }}
      onClose={close}
    />
  );
}
