// The task menu of the date and priority views, opened from the UI state's
// overlay {type "menu", menu, arg, anchor, point, cascade}: the shared task
// entries with the view's move submenu, which a chosen entry runs.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { timerService, timerCommandIds } from '../../app/timer/timer-service';
import type { ViewMove } from '../../commands/families/view-moves';
import type { MenuItem } from '../../ui/kit/menu-model';
import { MoreMenu } from '../../ui/menus/MoreMenu';
import { useUiState } from '../../ui/shell/app-hooks';
import { useDirection } from '../../ui/overlay/direction';
import { localDateOf } from '../../core/calendar/zone';
import { runStickyAction } from '../sticky/sticky-open';
import { moveSubmenuLabel, moveTargets, parseMoveKey, type MoveContext, type MoveView } from './move-targets';
import { moveToastOf, type Tt } from './move-toast';
import { viewTaskMenuItems, type TaskMenuAction } from './task-menu';
import { copyTaskLink, moveTask, runViewCommand, taskFactsOf, toggleTaskDone, type WeekInfo } from './view-actions';

export type ViewMenuOverlay = {
  readonly type: 'menu';
  readonly menu: string;
  readonly arg: string;
  readonly anchor: string;
  readonly point?: { readonly x: number; readonly y: number } | null;
  readonly cascade?: boolean;
};

/** The view's menu overlay when one of `menus` is open, else null. */
export function viewMenuOverlay(overlay: unknown, menus: readonly string[]): ViewMenuOverlay | null {
  if (typeof overlay !== 'object' || overlay === null) return null;
  const o = overlay as Record<string, unknown>;
  if (o.type !== 'menu' || typeof o.menu !== 'string' || !menus.includes(o.menu) || typeof o.arg !== 'string') return null;
  return o as unknown as ViewMenuOverlay;
}

export function openViewMenu(app: Pick<AppContainer, 'ui'>, menu: string, taskId: string, anchor: string, point: { x: number; y: number } | null, cascade = false): void {
  app.ui.patch({ overlay: { type: 'menu', menu, arg: taskId, anchor, point, cascade } });
}

/** Runs a move with its toast, the toast's detail built from the task as it is now. */
export function runMove(app: AppContainer, tt: Tt, move: ViewMove, week: WeekInfo, toastOf = moveToastOf): void {
  const facts = taskFactsOf(app, move.taskId);
  const toast = facts === null ? null : toastOf(move, facts, tt);
  if (toast !== null) void moveTask(app, move, week, toast);
}

/** The entries every view handles alike; false for the ones the view handles itself. */
export function runSharedMenuAction(app: AppContainer, tt: Tt, act: TaskMenuAction | 'pickDateFor', id: string): boolean {
  switch (act) {
    case 'openTask':
    case 'pickDateFor': app.router.openTask(id); return true;
    case 'toggleDone': void toggleTaskDone(app, id); return true;
    case 'startTimer': void timerService(app).run(timerCommandIds.start, { taskId: id, surface: 'row' }); return true;
    case 'stopTimer': void timerService(app).run(timerCommandIds.stop, { taskId: id, surface: 'row' }); return true;
    case 'deleteTask': void runViewCommand(app, 'task.delete', { taskIds: [id] }); return true;
    case 'moveDialog': app.ui.patch({ overlay: { type: 'move', arg: id } }); return true;
    case 'copyLink': void copyTaskLink(app, id); return true;
    case 'stickTask': return runStickyAction(app, 'openStickyFamily', { kind: 'task', id });
    case 'duplicate': {
      const title = taskFactsOf(app, id)?.title ?? '';
      void runViewCommand(app, 'task.duplicate', { taskId: id, title: tt('task.copySuffix', { title }) });
      return true;
    }
    default: return false;
  }
}

function timerRunningOn(app: AppContainer, taskId: string): boolean {
  const timer = timerService(app).store.getState().timer;
  return timer !== null && timer.state === 'running' && timer.taskId === taskId;
}

export type ViewTaskMenuProps = {
  readonly view: MoveView;
  readonly menus: readonly string[];
  /** The board's grouping, for its column submenu. */
  readonly grouping?: MoveContext['grouping'];
  /** Entries the view handles itself (rename, its extra entries). */
  readonly onOwn?: (act: string, id: string) => void;
  /** The view's own move runner (the board's priority toasts); the shared one by default. */
  readonly onMove?: (move: ViewMove) => void;
};

export function ViewTaskMenu(p: ViewTaskMenuProps) {
  const app = useApp();
  const { tt, U, fmt } = useI18n();
  const dir = useDirection();
  const ui = useUiState(app);
  const info = fmt.weekInfo();
  const week: WeekInfo = { first: info.first, weekend: info.weekend };
  const ctx: MoveContext = {
    today: localDateOf(app.platform.clock.now()), weekFirst: info.first, dir, mediumDate: (d) => fmt.date(d, 'medium'),
    ...(p.grouping ? { grouping: p.grouping } : {}),
  };
  const overlay = viewMenuOverlay(ui.overlay, p.menus);
  const [subFor, setSubFor] = useState<string | null>(null);
  if (overlay === null) return null;
  const facts = taskFactsOf(app, overlay.arg);
  if (facts === null) return null;
  const close = () => {
    setSubFor(null);
    app.ui.patch({ overlay: null });
  };
  const sub = overlay.cascade === true || subFor === overlay.arg;
  const label = moveSubmenuLabel(p.view);
  const row = app.readModel.store.getState().model.tasks.find((r) => r.task.id === facts.id);
  const items = sub
    ? moveTargets(p.view, facts, ctx)
    : viewTaskMenuItems({
      id: facts.id, readonly: row?.access === 'viewer', windows: app.platform.capabilities.windows, done: facts.status === 'done',
      timerRunning: timerRunningOn(app, facts.id),
      topLevel: row?.task.parentId === null, sorted: false, first: false, last: false,
    }, { moveLabel: label, sticky: app.platform.capabilities.windows });
  const choose = (item: MenuItem) => {
    if (item.act === 'moveSubmenu') return setSubFor(facts.id);
    close();
    if (item.act === 'move' && item.arg) {
      const move = parseMoveKey(p.view, item.arg, ctx);
      if (move === null) return;
      if (p.onMove) p.onMove(move);
      else runMove(app, tt, move, week);
      return;
    }
    const act = (item.act ?? '') as TaskMenuAction;
    if (!runSharedMenuAction(app, tt, act, facts.id)) p.onOwn?.(act, facts.id);
  };
  return (
    <MoreMenu<MenuItem>
      anchor={overlay.anchor}
      anchorPoint={overlay.point ?? null}
      items={items}
      {...(sub && label ? { label } : { labelText: tt('task.actionsNamed', { title: U(facts.title) }) })}
      onSelect={choose}
      onSubmenu={(item) => { if (item.act === 'moveSubmenu') setSubFor(facts.id); }}
      onClose={close}
    />
  );
}
