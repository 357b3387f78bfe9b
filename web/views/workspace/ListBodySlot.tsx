// The task tree of a list page: the list body with its rows, keys, drags
// and done group, fed from the same options as the page's header.
import { useMemo } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { useUiState } from '../../ui/shell/app-hooks';
import { treeRowsOf, type ListTreeModel } from '../list/list-tree';
import { rowActions } from '../list/row-actions';
import { TaskListBody } from '../list/TaskListBody';
import { useRowWiring } from '../list/row-wiring';
import type { useListPage } from './use-list-page';
import { toggleDoneGroup } from './use-list-page';

type PageState = ReturnType<typeof useListPage>;

export type ListBodySlotProps = {
  readonly listId: string;
  readonly state: PageState;
  readonly readOnly: boolean;
};

type ListPageRows = Extract<PageState['page'], { kind: 'list' }>;

/** The body's rows as cards over the outline the page already worked out, so a change walks the list once. */
function bodyModelOf(page: ListPageRows, input: PageState['input']): ListTreeModel {
  const at = { listId: page.listId, now: input.now };
  const open = treeRowsOf(page.open, input.model, at);
  const done = treeRowsOf(page.done, input.model, at);
  return {
    listId: page.listId, open, done, doneCount: page.doneCount, firstOpenId: open[0]?.task.id ?? null,
    order: [...open, ...done].map((r) => r.task.id), reorderable: page.reorderable, sorted: page.sorted,
  };
}

const NO_ROWS: ListTreeModel = { listId: '', open: [], done: [], doneCount: 0, firstOpenId: null, order: [], reorderable: false, sorted: false };

export function ListBodySlot({ listId, state, readOnly }: ListBodySlotProps) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const { page, input } = state;
  const model = useMemo(() => (page.kind === 'list' ? bodyModelOf(page, input) : NO_ROWS), [page, input]);
  const manual = model.reorderable && !model.sorted;
  const actions = useMemo(() => rowActions(app, {
    listId, manual, canWrite: () => !readOnly, copyTitle: (title) => i18n.tt('task.copySuffix', { title }),
  }), [app, listId, manual, readOnly, i18n]);
  const others = useMemo(() => (act: string, id: string) => {
    if (act === 'saveTemplate') app.ui.patch({ overlay: { type: 'saveTemplate', arg: id } });
  }, [app]);
  const wiring = useRowWiring(app, others);
  const collapsedDone = page.kind === 'list' && page.doneCount > 0 && page.doneState === 'collapsed';
  return (
    <TaskListBody model={model} actions={actions} listId={listId} justAddedId={ui.justAdded ?? null} noDrag={model.sorted} windowed
      selectedId={ui.panel && 'taskId' in ui.panel ? ui.panel.taskId : null} selectMode={ui.selectMode} doneCollapsed={collapsedDone}
      onDoneToggle={() => toggleDoneGroup(app, listId, !collapsedDone)}
      onToggleExpanded={(id) => app.ui.patch({ collapsed: { ...app.ui.get().collapsed, [id]: !app.ui.get().collapsed[id] } })}
      onOpen={(id) => app.router.openTask(id)} {...wiring} />
  );
}
