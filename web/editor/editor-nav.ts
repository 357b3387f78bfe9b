// Moves of the open editor: previous and next task row, crumbs, duplicate and
// the task menu's acts. The views' shared task actions take these over once
// they land; until then this keeps the panel's moves working.
import type { AppContainer } from '../app/app';
import type { Crumb } from '../views/models/read-queries';
import { ensureTaskCommands } from '../views/tasks/view-actions';

export type NavApp = Pick<AppContainer, 'router' | 'ui' | 'commands' | 'feedback' | 'data'>;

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

export function editorNav(app: NavApp) {
  const step = (taskId: string, by: -1 | 1) => {
    const ids = rowOrder();
    const at = ids.indexOf(taskId);
    const next = at < 0 ? undefined : ids[at + by];
    if (next !== undefined) app.router.openTask(next);
  };
  return {
    prev: (taskId: string) => step(taskId, -1),
    next: (taskId: string) => step(taskId, 1),
    crumb(crumb: Crumb) {
      if (crumb.kind === 'project') app.router.setScope(crumb.id);
      else if (crumb.kind === 'list') app.router.navigate({ view: 'workspace', list: crumb.id });
      else app.router.openTask(crumb.id);
    },
    async duplicate(taskId: string, title: string) {
      ensureTaskCommands(app);
      await app.commands.run('task.duplicate', { taskId, title });
    },
    openMenu: (taskId: string) => app.ui.patch({ overlay: { type: 'menu', menu: 'editor', anchor: 'anchor-editor-more', arg: taskId } }),
    openCrumbs: (taskId: string) => app.ui.patch({ overlay: { type: 'menu', menu: 'crumbs', anchor: 'anchor-crumbs', arg: taskId, align: 'start' } }),
  };
}
