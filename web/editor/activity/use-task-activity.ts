// The activity card of one task: its rows store, the read model and the
// section's filter, kept in step with changes from this and other windows.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useApp } from '../../app/AppRoot';
import { ensureCommentCommands } from '../../commands/families/comments';
import type { Viewer } from '../../core/comments';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { taskActivityCards } from '../../views/models/task-activity';
import { taskMemoryOf, type ActivityFilter } from './activity-memory';
import { reloadTaskRows, taskRowsOf } from './task-rows';

/** Comments made on this device carry no author and are the user's own. */
export const deviceViewer: Viewer = Object.freeze({ userId: null, holdsNullAuthor: true });

const rowEntities = new Set(['comment', 'attachment', 'event']);

function useRowReloads(taskId: string): void {
  const app = useApp();
  useEffect(() => {
    const stopBus = app.platform.bus.on('data:changed', (payload) => {
      const named = payload.entities?.some((e) => rowEntities.has(e)) ?? false;
      const ids = payload.taskIds;
      if (named && (!ids || ids.length === 0 || ids.includes(taskId))) void reloadTaskRows(app, taskId);
    });
    let version = app.data.store.getState().version;
    const stopData = app.data.store.subscribe(() => {
      const next = app.data.store.getState().version;
      if (next === version) return;
      version = next;
      void reloadTaskRows(app, taskId);
    });
    return () => {
      stopBus();
      stopData();
    };
  }, [app, taskId]);
}

export function useTaskActivity(taskId: string) {
  const app = useApp();
  const ui = useUiState(app);
  ensureCommentCommands(app.commands);
  const store = taskRowsOf(app, taskId);
  const { rows, loaded } = useSyncExternalStore(store.subscribe, store.getState);
  const { model } = useReadModelState(app);
  const [filter, setOwnFilter] = useState<ActivityFilter>(() => taskMemoryOf(app, taskId).filter);
  useRowReloads(taskId);
  const setFilter = useCallback((next: ActivityFilter) => {
    taskMemoryOf(app, taskId).filter = next;
    setOwnFilter(next);
  }, [app, taskId]);
  const vm = useMemo(() => {
    const cards = taskActivityCards({ model });
    if (cards.task(taskId) === null) return null;
    return cards.card(taskId, rows, { filter, viewer: deviceViewer, filesHere: true });
  }, [model, rows, filter, taskId]);
  return { app, ui, vm, loaded, rows, filter, setFilter };
}

export type TaskActivity = ReturnType<typeof useTaskActivity>;
