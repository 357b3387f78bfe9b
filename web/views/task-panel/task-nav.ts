// What an open task does from its header and menus: previous and next,
// crumbs, duplicate, copy link, delete with undo, and the menu overlays.
import type { AppContainer } from '../../app/app';
import { withPanel } from '../../app/routing/route';
import type { Params } from '../../i18n/types';
import { openerOf, openTaskWindow } from '../../app/windows/window-openers';
import { descendantIdsOf } from '../../core/tasks/tree';
import type { Crumb } from '../models/read-queries';
import { listRoute } from '../models/task-route';
import { openStickyFamily } from '../../app/windows/sticky-window';
import { copyTaskLink, duplicateWithToast, runViewCommand } from '../tasks/view-actions';
import { drawnTaskIds, focusAfterRemoval, outlineOrder, stepTarget } from './nav-order';

export type NavApp = Pick<AppContainer, 'commands' | 'data' | 'feedback' | 'platform' | 'router' | 'ui' | 'readModel' | 'undo' | 'source' | 'settings' | 'role' | 'options'>;
export type Translate = (key: string, params?: Params) => string;

const liveTask = (app: NavApp, id: string) => app.data.snapshot().tasks.find((t) => t.id === id && (t.deletedAt ?? null) === null);

/** The window opener reads the UI store's state directly. */
export { openerOf };

const doc = (): ParentNode | null => globalThis.document ?? null;

function focusRow(taskId: string | null): void {
  if (taskId === null) return;
  // An attribute value in quotes needs only its quotes and backslashes escaped.
  const id = taskId.replace(/["\\]/g, '\\$&');
  const row = doc()?.querySelector<HTMLElement>(`main [data-task-id="${id}"], main [data-task="${id}"]`);
  row?.focus();
}

/** Reopens the panel on a deleted task when undo brings it back, while the delete's undo slot is current. */
function watchForUndo(app: NavApp, taskId: string, slot: unknown): void {
  const stops: (() => void)[] = [];
  const stop = () => stops.splice(0).forEach((s) => s());
  stops.push(app.undo.store.subscribe(() => {
    const current = app.undo.current();
    if (current !== null && current !== slot) stop();
  }));
  stops.push(app.data.store.subscribe(() => {
    if (!liveTask(app, taskId)) return;
    stop();
    app.router.openTask(taskId);
  }));
}

export function taskNavActions(app: NavApp, tt: Translate) {
  const step = (taskId: string, by: -1 | 1) => {
    const root = doc();
    const target = stepTarget(root ? drawnTaskIds(root) : [], () => outlineOrder(app.readModel.get(), taskId), taskId, by);
    if (target !== null) app.router.openTask(target);
  };
  const openList = (listId: string, taskId: string | null) => {
    const route = listRoute(app.router.current, listId);
    app.router.navigate(withPanel(route, taskId === null ? undefined : { taskId }));
  };
  const panelTask = (): string | null => {
    const panel = app.ui.get().panel;
    return panel && 'taskId' in panel ? panel.taskId : null;
  };
  const actions = {
    prev: (taskId: string) => step(taskId, -1),
    next: (taskId: string) => step(taskId, 1),
    crumb(crumb: Crumb, _where: 'panel' = 'panel') {
      if (crumb.kind === 'project') app.router.setScope(crumb.id);
      else if (crumb.kind === 'list') openList(crumb.id, null);
      else app.router.openTask(crumb.id);
    },
    duplicate: (taskId: string) => duplicateWithToast(app, taskId, (title) => tt('task.copySuffix', { title })),
    copyLink: (taskId: string) => copyTaskLink(app, taskId),
    async remove(taskId: string) {
      const root = doc();
      const subtree = new Set([taskId, ...descendantIdsOf(app.data.snapshot().tasks, taskId)]);
      focusRow(root ? focusAfterRemoval(drawnTaskIds(root), taskId, subtree) : null);
      app.router.closePanel();
      const outcome = await runViewCommand(app, 'task.delete', { taskIds: [taskId] });
      if (outcome.ok && outcome.slot) watchForUndo(app, taskId, outcome.slot);
    },
    openMenu: (taskId: string, prevNext = false) =>
      app.ui.patch({ overlay: { type: 'menu', menu: 'editor', anchor: 'anchor-editor-more', arg: taskId, ...(prevNext ? { prevNext: true } : {}) } }),
    openCrumbs: (taskId: string) =>
      app.ui.patch({ overlay: { type: 'menu', menu: 'crumbs', anchor: 'anchor-crumbs', arg: taskId, align: 'start' } }),
    closeMenu() {
      const menu = app.ui.get().overlay?.menu;
      if (menu === 'editor' || menu === 'crumbs') app.ui.patch({ overlay: null });
    },
    /** Runs an entry of the task menus; the argument is the task id, or the list id for "openList". */
    async run(act: string, arg: string): Promise<void> {
      switch (act) {
        case 'prevTask': return actions.prev(arg);
        case 'nextTask': return actions.next(arg);
        case 'duplicate': return void (await actions.duplicate(arg));
        case 'copyLink': return actions.copyLink(arg);
        case 'deleteTask': return actions.remove(arg);
        case 'openList': return openList(arg, panelTask());
        case 'setScope': return app.router.setScope(arg);
        case 'openTask': return app.router.openTask(arg);
        case 'openTaskWindow': return void (await openTaskWindow(openerOf(app), arg));
        case 'moveDialog': return app.ui.patch({ overlay: { type: 'move', arg } });
        case 'listsPicker': return app.ui.patch({ overlay: { type: 'listsPicker', arg } });
        case 'saveTemplate': return app.ui.patch({ overlay: { type: 'saveTemplate', arg } });
        case 'dependency': return app.ui.patch({ overlay: { type: 'dependency', arg } });
        case 'openStickyFamily': return void (await openStickyFamily(app, 'stickyTask', arg));
        default: return app.ui.patch({ overlay: null });
      }
    },
  };
  return actions;
}

export type TaskNavActions = ReturnType<typeof taskNavActions>;
