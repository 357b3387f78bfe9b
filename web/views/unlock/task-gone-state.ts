// Why a panel cannot show its task, and the panel's wait for a task that is
// not on this device yet: it turns "offline" after a while without a network.
import { useEffect, useSyncExternalStore } from 'react';
import type { AppContainer } from '../../app/app';
import type { ProjectedPanel } from '../../app/routing/router-projection';
import type { WorkspaceModel } from '../../commands/read-model/workspace-model';
import { K } from '../../core/k';
import type { Task } from '../../core/records/records';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { taskAccessState, type AccessState } from '../models/workspace-lookups';

export type GoneInput = {
  readonly model: WorkspaceModel;
  readonly loaded: boolean;
  readonly tasks: readonly Task[];
  readonly taskId: string;
  readonly explicit?: string | null | undefined;
};

/** The gone state once the model has loaded or the panel says why; null while the task shows or nothing is known yet. */
export function taskGoneStateOf({ model, loaded, tasks, taskId, explicit }: GoneInput): AccessState | null {
  if (!loaded && (explicit ?? null) === null) return null;
  const deleted = tasks.find((t) => t.id === taskId && (t.deletedAt ?? null) !== null) ?? null;
  return taskAccessState({ model }).state(taskId, explicit ?? null, deleted);
}

export function useTaskGoneState(app: AppContainer, taskId: string, explicit?: string | null): AccessState | null {
  const { model, loaded } = useReadModelState(app);
  const data = useSyncExternalStore(app.data.store.subscribe, app.data.store.getState);
  useEffect(() => {
    if (!app.data.store.getState().loaded) void app.data.load().catch((e: unknown) => console.error('[window] the task data could not be read', e));
  }, [app]);
  return taskGoneStateOf({ model, loaded, tasks: data.snapshot.tasks, taskId, explicit });
}

type PanelApp = Pick<AppContainer, 'ui' | 'readModel'>;

const showing = (app: PanelApp, taskId: string, state: string): boolean => {
  const panel = app.ui.get().panel as ProjectedPanel;
  return panel !== null && 'taskId' in panel && panel.taskId === taskId && panel.state === state;
};

/**
 * For a panel loading `taskId`: ends the wait at once when the task shows, else turns
 * the panel offline after a while without a network. Answers the cancel of that wait.
 */
export function watchPanelLoading(app: PanelApp, taskId: string, visible: boolean): () => void {
  if (visible) {
    app.ui.patch({ panel: { taskId } });
    return () => {};
  }
  const timer = setTimeout(() => {
    if (showing(app, taskId, 'loading') && app.ui.get().sync === 'offline') app.ui.patch({ panel: { taskId, state: 'offline' } });
  }, K.taskLoadOfflineSec * 1000);
  return () => clearTimeout(timer);
}

/** Watches a loading panel while it shows `taskId` in the state "loading"; the task showing up ends the wait. */
export function usePanelOfflineTimeout(app: PanelApp, taskId: string | null, panelState: string | undefined): void {
  const { model, loaded } = useReadModelState(app as AppContainer);
  const visible = taskId !== null && loaded && model.access.rows.get(taskId)?.visibility === 'visible';
  useEffect(
    () => (taskId === null || panelState !== 'loading' ? undefined : watchPanelLoading(app, taskId, visible)),
    [app, taskId, panelState, visible],
  );
}
