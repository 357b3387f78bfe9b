// The task tree of a list page: the list body with its rows, keys, drags
// and done group, fed from the same options as the page's header.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { listTreeModel } from '../list/list-tree';
import { rowActions } from '../list/row-actions';
import { TaskListBody } from '../list/TaskListBody';
import { useRowWiring } from '../list/row-wiring';
import type { useListPage } from './use-list-page';
import { toggleDoneGroup } from './use-list-page';

type PageState = ReturnType<typeof useListPage>;

export type ListBodySlotProps = {
  readonly listId: string;
  readonly scope: string | null;
  readonly state: PageState;
  readonly readOnly: boolean;
};

export function ListBodySlot({ listId, scope, state, readOnly }: ListBodySlotProps) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const model = useMemo(() => listTreeModel({ ...state.input, listId, scope }), [state.input, listId, scope]);
  const manual = model.reorderable && !model.sorted;
  const actions = useMemo(() => rowActions(app, {
    listId, manual, canWrite: () => !readOnly, copyTitle: (title) => i18n.tt('task.copySuffix', { title }),
  }), [app, listId, manual, readOnly, i18n]);
  const others = useMemo(() => (act: string, id: string) => {
    if (act === 'saveTemplate') app.ui.patch({ overlay: { type: 'saveTemplate', arg: id } });
  }, [app]);
  const wiring = useRowWiring(app, others);
  const collapsedDone = model.done.length > 0 && state.page.kind === 'list' && state.page.doneState === 'collapsed';
  return (
    <TaskListBody model={model} actions={actions} listId={listId} justAddedId={ui.justAdded ?? null} noDrag={model.sorted} windowed
      selectedId={ui.panel && 'taskId' in ui.panel ? ui.panel.taskId : null} selectMode={ui.selectMode} doneCollapsed={collapsedDone}
      onDoneToggle={() => toggleDoneGroup(app, listId, !collapsedDone)}
      onToggleExpanded={(id) => app.ui.patch({ collapsed: { ...app.ui.get().collapsed, [id]: !app.ui.get().collapsed[id] } })}
      onOpen={(id) => app.router.openTask(id)} {...wiring} />
  );
}
