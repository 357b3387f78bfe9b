// Moves of the open editor: previous and next task row, crumbs, and the acts
// of its menus. The views' shared task actions take these over once they
// land; until then this keeps the panel's moves working.
import type { AppContainer } from '../app/app';
import type { Params } from '../i18n/types';
import type { Crumb } from '../views/models/read-queries';
import { rowActions } from '../views/list/row-actions';
import { copyTaskLink, runViewCommand } from '../views/tasks/view-actions';

export type NavApp = Pick<AppContainer, 'router' | 'ui' | 'commands' | 'feedback' | 'data' | 'platform' | 'settings' | 'source'>;

/** The task ids of the page's main area, in document order, each once. */
export function rowOrder(doc: Document = document): string[] {
  const ids: string[] = [];
  for (const el of doc.querySelectorAll<HTMLElement>('main [data-task-id]')) {
    if (el.closest('aside')) continue;
    const id = el.dataset.taskId;
    if (id && !ids.includes(id)) ids.push(id);
  }
  return ids;
}

export function editorNav(app: NavApp, tt: (key: string, params?: Params) => string) {
  const step = (taskId: string, by: -1 | 1) => {
    const ids = rowOrder();
    const at = ids.indexOf(taskId);
    const next = at < 0 ? undefined : ids[at + by];
    if (next !== undefined) app.router.openTask(next);
  };
  const rows = () => rowActions(app, { listId: null, manual: false, canWrite: () => true, copyTitle: (title) => tt('task.copySuffix', { title }) });
  const setOverlay = (overlay: Readonly<Record<string, unknown>> | null) => app.ui.patch({ overlay });
  return {
    prev: (taskId: string) => step(taskId, -1),
    next: (taskId: string) => step(taskId, 1),
    crumb(crumb: Crumb) {
      if (crumb.kind === 'project') app.router.setScope(crumb.id);
      else if (crumb.kind === 'list') app.router.navigate({ view: 'workspace', list: crumb.id });
      else app.router.openTask(crumb.id);
    },
    duplicate: (taskId: string) => rows().duplicate(taskId),
    /** The acts of the editor's and crumbs' menus. */
    async run(act: string, arg: string): Promise<void> {
      switch (act) {
        case 'duplicate': return void (await rows().duplicate(arg));
        case 'copyLink': return copyTaskLink(app, arg);
        case 'deleteTask':
          app.router.closePanel();
          return void (await runViewCommand(app, 'task.delete', { taskIds: [arg] }));
        case 'openList': {
          const panel = app.ui.get().panel;
          const taskId = panel !== null && 'taskId' in panel ? panel.taskId : undefined;
          return app.router.navigate({ view: 'workspace', list: arg, ...(taskId ? { panel: { taskId } } : {}) });
        }
        case 'setScope': return app.router.setScope(arg);
        case 'openTask': return app.router.openTask(arg);
        case 'moveDialog': return setOverlay({ type: 'move', arg });
        case 'listsPicker': return setOverlay({ type: 'listsPicker', arg });
        case 'saveTemplate': return setOverlay({ type: 'saveTemplate', arg });
        default: return setOverlay(null);
      }
    },
    openMenu: (taskId: string) => setOverlay({ type: 'menu', menu: 'editor', anchor: 'anchor-editor-more', arg: taskId }),
    openCrumbs: (taskId: string) => setOverlay({ type: 'menu', menu: 'crumbs', anchor: 'anchor-crumbs', arg: taskId, align: 'start' }),
  };
}
