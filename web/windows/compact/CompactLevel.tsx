// One level of the compact window: the projects or lists tree, a list's task
// rows under the quick add, one task, or the removed and task-gone views.
import { useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import { Button } from '../../ui/kit/Button';
import { EmptyState } from '../../ui/kit/structure';
import { WorkspaceQuickAdd } from '../../views/capture/WorkspaceQuickAdd';
import type { ListTreeRow } from '../../views/list/list-tree';
import type { DrillModel } from '../../views/models/drill-model';
import { ALL, type DrillPlace } from '../../views/models/drill-place';
import { TaskTree } from '../../views/tasks/TaskTree';
import { runViewCommand } from '../../views/tasks/view-actions';
import { WindowStateView } from '../../views/unlock/WindowStateView';
import type { CompactRowActions } from './compact-rows';
import { CompactTask } from './CompactTask';
import { DrillTree, type DrillRow } from './DrillLevels';
import type { Drill } from './use-drill';

type Unlock = (id: string, then: DrillPlace) => void;

/** The rows' menu and rename state, held by the window that draws the menu. */
export type RowUi = {
  readonly menuId: string | null;
  readonly renamingId: string | null;
  readonly onMenu: (id: string, point: { x: number; y: number } | null) => void;
  readonly endRename: (id: string) => void;
};

export type LevelProps = {
  readonly view: DrillModel;
  readonly place: DrillPlace;
  readonly drill: Drill;
  readonly focus: string | null;
  readonly unlock: Unlock;
  readonly rows: CompactRowActions;
  readonly rowUi: RowUi;
};

function Rows({ rows, label, focus, p }: { readonly rows: readonly ListTreeRow[]; readonly label: string; readonly focus: string | null; readonly p: LevelProps }) {
  const [active, setActive] = useState<string | null>(null);
  const { rows: act, rowUi } = p;
  return (
    <TaskTree rows={rows} label={label} flat activeId={active ?? focus ?? rows[0]?.task.id ?? null} onActive={setActive}
      rowState={(row) => ({ density: 'compact', noDrag: true, menuOpen: rowUi.menuId === row.task.id, renaming: rowUi.renamingId === row.task.id })}
      on={{
        onOpen: act.openTask, onToggleExpanded: act.openTask, onMenu: rowUi.onMenu, onToggleDone: act.toggleDone,
        onStopTimer: act.timer,
        onRename: (id, title) => {
          rowUi.endRename(id);
          act.commitRename(id, title);
        },
        onCancelRename: rowUi.endRename,
      }} />
  );
}

export function Level(p: LevelProps) {
  const { view, place, drill, focus, unlock } = p;
  const app = useApp();
  const { tt } = useI18n();
  switch (view.kind) {
    case 'projects': {
      const rows: DrillRow[] = [
        { id: ALL, name: tt('scope.all'), icon: 'obj.allProjects', count: { n: view.allCount, key: 'lists.n' } },
        ...view.projects.map((pr) => ({ id: pr.id, name: pr.name, color: pr.color, locked: pr.locked, count: pr.count === null ? null : { n: pr.count, key: 'lists.n' } })),
      ];
      return (
        <>
          <DrillTree label={tt('ws.projects')} rows={rows} tabStop={focus ?? ALL} onBack={drill.back}
            onOpen={(row) => {
              const next: DrillPlace = { level: 'lists', project: row.id };
              if (row.locked) unlock(row.id, next);
              else drill.open(next);
            }} />
          {view.projects.length === 0 ? <p className="win-note text-xs">{tt('win.compactNoProjects')}</p> : null}
        </>
      );
    }
    case 'lists': {
      const rows: DrillRow[] = [
        { id: ALL, name: tt('ws.allLists'), icon: 'obj.list' },
        ...view.lists.map((l) => ({ id: l.id, name: l.name, color: l.color, locked: l.locked, count: l.count === null ? null : { n: l.count, key: 'ws.openN' } })),
      ];
      return <DrillTree label={view.projectName ?? tt('scope.all')} rows={rows} tabStop={focus ?? ALL} onBack={drill.back}
        onOpen={(row) => {
          const next: DrillPlace = { level: 'tasks', project: view.project, list: row.id };
          if (row.locked) unlock(row.id, next);
          else drill.open(next);
        }} />;
    }
    case 'tasks': {
      const label = view.listName ?? tt('ws.allLists');
      const targetName = app.readModel.store.getState().model.lists.find((l) => l.list.id === view.target)?.list.title ?? '';
      return (
        <>
          {view.target !== null ? <div className="win-qa"><WorkspaceQuickAdd listId={view.target} listName={targetName} /></div> : null}
          {view.rows.length > 0 ? <Rows rows={view.rows} label={label} focus={focus} p={p} />
            : <EmptyState variant="inline" icon="fb.empty" title={tt('win.stickyEmpty')} />}
          {view.hiddenLists > 0 ? <p className="win-note text-xs">{tt('lock.hiddenLists', { n: view.hiddenLists })}</p> : null}
        </>
      );
    }
    case 'task':
      return (
        <CompactTask row={view.row} parentTitle={view.parentTitle} rows={p.rows} childCount={view.children.length}>
          <Rows rows={view.children} label={tt('sub.title')} focus={focus} p={p} />
        </CompactTask>
      );
    case 'removed':
      return <EmptyState variant="filtered" icon="act.delete" title={tt('win.listRemoved')} body={tt('win.compactRemovedBody')}
        actions={<Button label={tt('common.back')} icon="nav.back" onClick={drill.back} />} />;
    case 'taskGone':
      return <WindowStateView kind={view.gone} host="compact" focus="primary" canUndo={view.gone === 'deleted'} onClose={drill.back}
        onUndo={() => void runViewCommand(app, 'task.restore', { taskId: view.taskId })}
        onUpcoming={drill.back} onUnlock={() => place.level === 'task' && unlock(view.taskId, place)} />;
    case 'locked':
      return null;
  }
}
