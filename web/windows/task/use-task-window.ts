// Which task a task window shows and in what state: the task of its own panel
// (the editor moves it), else the window's own task; the state follows the
// read model and the data snapshot.
import { useLayoutEffect, useRef, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { taskWindowState, type LastRow, type TaskWindowState } from '../../views/models/task-window-state';
import type { TaskViewKind } from './TaskStateView';

export type TaskWindowView = {
  readonly taskId: string | null;
  readonly kind: TaskViewKind;
  readonly state: TaskWindowState | null;
  /** Shown in the bar: the task's title in the editor, the remembered one when deleted. */
  readonly title: string | null;
};

function lastRowOf(app: AppContainer, taskId: string): LastRow | null {
  const row = app.data.snapshot().tasks.find((t) => t.id === taskId);
  return row ? { title: row.title, listId: row.listId, deletedAt: row.deletedAt ?? null } : null;
}

export function useTaskWindow(app: AppContainer, instance: string | null): TaskWindowView {
  const panel = useUiState(app).panel;
  const { loaded, model } = useReadModelState(app);
  useSyncExternalStore(app.data.store.subscribe, () => app.data.store.getState().version);
  const panelTask = panel !== null && 'taskId' in panel ? panel.taskId : null;
  const taskId = panelTask ?? instance;
  const opened = useRef(false);

  useLayoutEffect(() => {
    if (panelTask === null && instance !== null) app.router.openTask(instance);
  }, [app, panelTask, instance]);
  useLayoutEffect(() => {
    if (opened.current) return;
    opened.current = true;
    if (!app.data.store.getState().loaded) void app.data.load();
    if (!app.readModel.store.getState().loaded) void app.readModel.load();
  }, [app]);

  if (taskId === null) return { taskId, kind: 'notfound', state: null, title: null };
  if (!loaded) return { taskId, kind: 'loading', state: null, title: null };
  const state = taskWindowState({ model, taskId, last: lastRowOf(app, taskId) });
  const title = state.kind === 'editor' || state.kind === 'deleted' ? state.title : null;
  return { taskId, kind: state.kind, state, title: title === '' ? null : title };
}
