// A list page's rows, wired to the window: the list's outline from the read
// model, the row actions, folding, the panel's task, the timer and the menu.
import { useCallback, useMemo, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { timerService } from '../../app/timer-service';
import type { ListViewState } from '../../core/task-list';
import { useReadModelState, useUiState } from '../../ui/shell/app-hooks';
import { runningTimerOf } from '../models/timer-cards';
import { copyTaskLink } from '../tasks/view-actions';
import type { TaskMenuAction } from '../tasks/task-menu';
import { doneStartsCollapsed, listTreeModel } from './list-tree';
import { rowActions } from './row-actions';
import { TaskListBody } from './TaskListBody';

export type ListRowsProps = {
  readonly listId: string;
  /** Search, filter and sort of the page; manual order without. */
  readonly view?: ListViewState;
  /** The page's stored choice for the done group; the count rule without one. */
  readonly doneExpanded?: boolean;
  readonly onDoneExpanded?: (expanded: boolean) => void;
  readonly quickAddId?: string;
  readonly onAddTask?: () => void;
  readonly onMenuAction?: (act: TaskMenuAction, id: string) => void;
  readonly selectMode?: boolean;
  readonly picks?: ReadonlySet<string>;
  readonly onPick?: (id: string, extend: boolean) => void;
};

const collapsedKey = (listId: string, taskId: string) => `${listId}:${taskId}`;

function useTimerState() {
  const app = useApp();
  const service = timerService(app);
  return useSyncExternalStore(service.store.subscribe, service.store.getState);
}

export function ListRows(p: ListRowsProps) {
  const app = useApp();
  const i18n = useI18n();
  const rm = useReadModelState(app);
  const ui = useUiState(app);
  const timer = useTimerState();
  const [localDone, setLocalDone] = useState<boolean | undefined>(undefined);
  const now = app.platform.clock.now();
  const running = runningTimerOf({ timer: timer.timer, entries: timer.entries }, now);
  const collapsed = useMemo(() => {
    const prefix = `${p.listId}:`;
    return new Set(Object.entries(ui.collapsed).filter(([k, v]) => v && k.startsWith(prefix)).map(([k]) => k.slice(prefix.length)));
  }, [ui.collapsed, p.listId]);
  const model = useMemo(() => listTreeModel({
    model: rm.model, listId: p.listId, view: p.view, scope: ui.scope, now, collapsed,
    compareTitles: i18n.compare, facts: { timer: running },
  }), [rm.model, p.listId, p.view, ui.scope, collapsed, i18n, running?.taskId, running?.totalMin]);
  const actions = useMemo(() => rowActions(app, {
    listId: p.listId,
    manual: model.reorderable,
    canWrite: (id) => rm.model.tasks.find((r) => r.task.id === id)?.access !== 'viewer',
    copyTitle: (title) => i18n.tt('task.copySuffix', { title }),
  }), [app, p.listId, model.reorderable, rm.model, i18n]);
  const toggleExpanded = useCallback((id: string) => {
    const key = collapsedKey(p.listId, id);
    app.ui.patch({ collapsed: { ...app.ui.get().collapsed, [key]: !app.ui.get().collapsed[key] } });
  }, [app, p.listId]);
  const doneExpanded = p.doneExpanded ?? localDone ?? !doneStartsCollapsed(model.doneCount);
  const toggleDone = () => (p.onDoneExpanded ? p.onDoneExpanded(!doneExpanded) : setLocalDone(!doneExpanded));
  const panelTask = ui.panel && typeof ui.panel === 'object' && 'taskId' in ui.panel ? String(ui.panel.taskId) : null;
  const onMenuAction = (act: TaskMenuAction, id: string) => {
    if (act === 'copyLink') void copyTaskLink(app, id);
    else p.onMenuAction?.(act, id);
  };
  return (
    <TaskListBody
      model={model}
      actions={actions}
      listId={p.listId}
      selectedId={panelTask}
      justAddedId={ui.justAdded ?? null}
      noDrag={model.sorted}
      selectMode={p.selectMode}
      picks={p.picks}
      onPick={p.onPick}
      doneCollapsed={!doneExpanded}
      onDoneToggle={toggleDone}
      onToggleExpanded={toggleExpanded}
      onOpen={(id) => app.router.openTask(id)}
      onTimer={(id, isRunning) => void timerService(app).run(isRunning ? 'timer.stop' : 'timer.start', { taskId: id, surface: 'row' })}
      onAddTask={p.onAddTask}
      onMenuAction={onMenuAction}
      quickAddId={p.quickAddId}
      windows={app.platform.capabilities.windows}
      onDragTask={(dnd) => app.ui.patch({ dnd })}
    />
  );
}
