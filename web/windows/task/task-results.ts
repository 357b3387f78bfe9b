// The main window's side of a task window's delete: the window deleted its
// task and closed, so the main window offers the undo.
import type { AppContainer } from '../../app/app';
import { windowLabelOf } from '../../app/windows/window-roles';
import { runViewCommand } from '../../views/tasks/view-actions';

type Log = (message: string, detail?: unknown) => void;

export type TaskResult = { readonly kind: 'deleted'; readonly taskId: string; readonly from: string };

/** Only the window of that task may report it; an id that forms no label cannot be checked by label. */
export function isTaskWindowSender(taskId: string, from: string): boolean {
  if (taskId === '' || !from.startsWith('task-') || from.length <= 'task-'.length) return false;
  const label = windowLabelOf('task', taskId);
  return label === null || from === label;
}

const committed = (app: Pick<AppContainer, 'readModel'>) => app.readModel.committed({ entities: ['task', 'task_list'] });

/** Runs "task.restore" and says so; the command runner reports a failure. */
export async function restoreTask(app: Pick<AppContainer, 'commands' | 'readModel' | 'feedback' | 'session'>, taskId: string): Promise<boolean> {
  const outcome = await runViewCommand(app, 'task.restore', { taskId });
  if (!outcome.ok) return false;
  await committed(app);
  app.feedback.toast({ key: 'toast.undone', tone: 'success' });
  return true;
}

type ResultApp = Pick<AppContainer, 'commands' | 'readModel' | 'feedback' | 'session' | 'data'>;

export async function showTaskWindowResult(app: ResultApp, taskId: string): Promise<void> {
  const loaded = app.readModel.store.getState().loaded;
  await Promise.all([loaded ? Promise.resolve() : app.readModel.load(), app.data.reload()]);
  const tasks = app.data.snapshot().tasks;
  const row = tasks.find((t) => t.id === taskId);
  const { model } = app.readModel.store.getState();
  // A task of a list the lock hides is not named.
  const hidden = row !== undefined && model.lists.some((l) => l.list.id === row.listId && l.hidden);
  const title = { u: hidden ? '' : (row?.title ?? '') };
  const n = tasks.filter((t) => t.parentId === taskId).length;
  app.feedback.toast({
    tone: 'success',
    ...(n > 0 ? { key: 'toast.deletedWithSub', params: { title, n } } : { key: 'toast.deleted', params: { title } }),
    action: { labelKey: 'common.undo', run: () => void restoreTask(app, taskId) },
  });
}

/** Main window only: shows the undo of a task that its window deleted. */
export function relayTaskWindowResults(app: ResultApp & Pick<AppContainer, 'role' | 'platform'>, log: Log = (m, d) => console.warn(m, d)): () => void {
  if (app.role !== 'main') return () => {};
  return app.platform.bus.on('win:task-result', (payload) => {
    if (!isTaskWindowSender(payload.taskId, payload.from)) return;
    showTaskWindowResult(app, payload.taskId).catch((error: unknown) => {
      log('[task window] the result of a closed task window could not be shown', error);
      app.feedback.error({ key: 'admin.err.generic' });
    });
  });
}
