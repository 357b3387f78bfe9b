// The results page's rows: one group per list in manual order (a head that
// folds, the list's rows, drops from other groups), or one flat outline.
import { useMemo, useState, type DragEvent } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Icon } from '../../ui/icon';
import { ColourDot, UserText } from '../../ui/kit/badges';
import { dragEffectFacts } from '../../ui/dnd/dnd-core';
import { useUiState } from '../../ui/shell/app-hooks';
import { rowActions } from '../list/row-actions';
import { useRowWiring } from '../list/row-wiring';
import { TaskListBody, type TaskListBodyModel } from '../list/TaskListBody';
import type { TaskMenuAction } from '../tasks/task-menu';
import { listDropTarget } from '../workspace/list-drop';
import { prepareWorkspace } from '../workspace/workspace-app';
import { pickRow, selectAllKey } from './bulk-actions';
import type { ResultsGroup } from './results-model';

type BodyProps = {
  readonly listId: string | null;
  readonly tree: TaskListBodyModel;
  readonly manual: boolean;
  readonly drawn: readonly string[];
  readonly doneCollapsed: boolean;
  readonly onDoneToggle: () => void;
  /** Off on the read-only page: no picks, no select mode. */
  readonly picking?: boolean;
};

/** Menu entries the page runs itself beyond the row's own. */
function usePageMenu(app: ReturnType<typeof useApp>) {
  return useMemo(() => (act: TaskMenuAction, id: string) => {
    if (act === 'saveTemplate') app.ui.patch({ overlay: { type: 'saveTemplate', arg: id } });
  }, [app]);
}

export function ResultsTree(p: BodyProps) {
  const app = useApp();
  const i18n = useI18n();
  const ui = useUiState(app);
  const actions = useMemo(() => rowActions(app, {
    listId: p.listId, manual: p.manual, canWrite: (id) => app.readModel.get().tasks.some((r) => r.task.id === id && r.access !== 'viewer'),
    copyTitle: (title) => i18n.tt('task.copySuffix', { title }),
  }), [app, p.listId, p.manual, i18n]);
  const wiring = useRowWiring(app, usePageMenu(app));
  return (
    <TaskListBody model={p.tree} actions={actions} listId={p.listId} justAddedId={ui.justAdded ?? null} noDrag={!p.manual} windowed
      selectedId={ui.panel && 'taskId' in ui.panel ? ui.panel.taskId : null} {...(p.picking === false ? {} : {
        selectMode: ui.selectMode, picks: ui.selection, readOnlySelect: true,
        onPick: (id: string, extend: boolean) => pickRow(app, id, extend, p.drawn, false), onSelectAll: () => selectAllKey(app, p.drawn),
      })}
      doneCollapsed={p.doneCollapsed} onDoneToggle={p.onDoneToggle} anchorId={`anchor-rowmenu-${p.listId ?? 'flat'}`}
      onToggleExpanded={(id) => app.ui.patch({ collapsed: { ...app.ui.get().collapsed, [id]: !app.ui.get().collapsed[id] } })}
      onOpen={(id) => app.router.openTask(id)} {...wiring} />
  );
}

/** Drops from another group run the list move; Ctrl (the toolkit's copy) keeps the task in its list too. */
function useGroupDrop(app: ReturnType<typeof useApp>, listId: string) {
  const [over, setOver] = useState(false);
  const verdictOf = (e: DragEvent<HTMLElement>) => {
    const target = listDropTarget(app.readModel.get(), listId, { types: [...e.dataTransfer.types], task: app.ui.get().dnd ?? null, effect: dragEffectFacts(e) });
    return target?.verdict.take && target.args ? { verdict: target.verdict, args: target.args } : null;
  };
  return {
    over,
    onDragOver: (e: DragEvent<HTMLElement>) => {
      const found = verdictOf(e);
      if (!found || !found.verdict.take) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = found.verdict.effect;
      if (!over) setOver(true);
    },
    onDragLeave: (e: DragEvent<HTMLElement>) => {
      if (e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget)) return;
      setOver(false);
    },
    onDrop: (e: DragEvent<HTMLElement>) => {
      setOver(false);
      const found = verdictOf(e);
      if (!found) return;
      e.preventDefault();
      app.ui.patch({ dnd: null, dndNav: null });
      void prepareWorkspace(app).then(() => app.commands.run('list.dropTask', found.args));
    },
  };
}

function Group(p: { readonly group: ResultsGroup; readonly drawn: readonly string[]; readonly doneCollapsed: boolean; readonly onToggle: () => void; readonly onDoneToggle: () => void; readonly manual: boolean }) {
  const app = useApp();
  const { tt, fmt } = useI18n();
  const { group } = p;
  const drop = useGroupDrop(app, group.listId);
  const empty = group.tree.open.length === 0 && group.tree.doneCount === 0;
  return (
    <section className={`results-group${drop.over ? ' is-drop-target' : ''}`} aria-labelledby={`grp-${group.listId}`} data-group={group.listId}
      onDragOver={drop.onDragOver} onDragLeave={drop.onDragLeave} onDrop={drop.onDrop}>
      <button type="button" className="results-group__head" id={`grp-${group.listId}`} aria-expanded={!group.collapsed} onClick={p.onToggle}>
        <Icon name={group.collapsed ? 'act.expand' : 'act.collapse'} size="sm" />
        <ColourDot slot={group.slot} />
        <span className="results-group__name"><UserText>{group.name}</UserText></span>
        <span className="results-group__count t-caption t-secondary" aria-label={tt('ws.openN', { n: group.open })}>{fmt.num(group.open)}</span>
      </button>
      {group.collapsed || empty ? null : (
        <ResultsTree listId={group.listId} tree={group.tree} manual={p.manual} drawn={p.drawn} doneCollapsed={p.doneCollapsed} onDoneToggle={p.onDoneToggle} />
      )}
    </section>
  );
}

export function ResultsGroups(p: {
  readonly groups: readonly ResultsGroup[];
  readonly drawn: readonly string[];
  readonly manual: boolean;
  readonly doneCollapsed: boolean;
  readonly onToggleGroup: (listId: string) => void;
  readonly onDoneToggle: () => void;
}) {
  const { tt } = useI18n();
  return (
    <div className="results-groups" role="group" aria-label={tt('ws.tasksTree')}>
      {p.groups.map((g) => (
        <Group key={g.listId} group={g} drawn={p.drawn} manual={p.manual} doneCollapsed={p.doneCollapsed}
          onToggle={() => p.onToggleGroup(g.listId)} onDoneToggle={p.onDoneToggle} />
      ))}
    </div>
  );
}
