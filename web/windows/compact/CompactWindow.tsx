// The compact window: drill from projects to lists to tasks to one task in
// a narrow frame kept on top, add and tick tasks, and hand a place to the
// main window. It comes back where the user left it.
import { useEffect, useMemo, useState } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { formatRoute } from '../../app/route-path';
import { openTaskWindow, requestNavigation } from '../../app/window-openers';
import { Button } from '../../ui/kit/Button';
import { Breadcrumb, type CrumbItem } from '../../ui/kit/heads';
import { IconButton } from '../../ui/kit/IconButton';
import { EmptyState } from '../../ui/kit/structure';
import { useReadModelState } from '../../ui/shell/app-hooks';
import { WorkspaceQuickAdd } from '../../views/capture/WorkspaceQuickAdd';
import { drillModel, type DrillModel } from '../../views/models/drill-model';
import { ALL, type DrillPlace } from '../../views/models/drill-place';
import { openerOf } from '../../views/task-panel/task-nav';
import { TaskTree } from '../../views/tasks/TaskTree';
import { runViewCommand, toggleTaskDone } from '../../views/tasks/view-actions';
import { CompactUnlockDialog } from '../../views/unlock/SmallUnlockDialog';
import { WindowStateView } from '../../views/unlock/WindowStateView';
import { useWindowFrame } from '../frame/use-window-frame';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowBar } from '../frame/WindowChrome';
import { DrillTree, type DrillRow } from './DrillLevels';
import { fullRouteOf, itemOf } from './drill-nav';
import { useDrill, type Drill } from './use-drill';

type Tt = (key: string) => string;

function crumbsOf(stack: readonly DrillPlace[], view: DrillModel, tt: Tt, names: (place: DrillPlace) => string, go: (i: number) => void): CrumbItem[] {
  return stack.map((place, i): CrumbItem => {
    const label = i === 0 ? tt('ws.projects') : names(place);
    return i === stack.length - 1 || (view.kind === 'taskGone' && i === stack.length - 2 && place.level === 'task')
      ? { kind: 'current', label } : { kind: 'button', label, onClick: () => go(i) };
  });
}

function placeName(app: AppContainer, tt: Tt, place: DrillPlace): string {
  const model = app.readModel.store.getState().model;
  switch (place.level) {
    case 'projects': return tt('ws.projects');
    case 'lists': return place.project === ALL ? tt('scope.all') : (model.projects.find((p) => p.project.id === place.project)?.project.name ?? '');
    case 'tasks': return place.list === ALL ? tt('ws.allLists') : (model.lists.find((l) => l.list.id === place.list)?.list.title ?? '');
    case 'task': return model.access.rows.get(place.task)?.task.title ?? '';
  }
}

type Unlock = (id: string, then: DrillPlace) => void;

function Level({ view, place, drill, focus, unlock }: {
  readonly view: DrillModel; readonly place: DrillPlace; readonly drill: Drill; readonly focus: string | null; readonly unlock: Unlock;
}) {
  const app = useApp();
  const { tt } = useI18n();
  const [active, setActive] = useState<string | null>(null);
  const openTask = (taskId: string) => place.level !== 'projects' && drill.open({ level: 'task', project: place.project, list: place.level === 'lists' ? ALL : place.list, task: taskId });
  const rowHandlers = {
    onOpen: openTask, onToggleExpanded: openTask, onMenu: openTask,
    onToggleDone: (id: string) => void toggleTaskDone(app, id), onRename: () => {}, onCancelRename: () => {},
  };
  switch (view.kind) {
    case 'projects': {
      const rows: DrillRow[] = [
        { id: ALL, name: tt('scope.all'), icon: 'obj.allProjects', count: { n: view.allCount, key: 'lists.n' } },
        ...view.projects.map((p) => ({ id: p.id, name: p.name, color: p.color, locked: p.locked, count: p.count === null ? null : { n: p.count, key: 'lists.n' } })),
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
          {view.rows.length > 0 ? (
            <TaskTree rows={view.rows} label={label} flat activeId={active ?? focus ?? view.rows[0]?.task.id ?? null} onActive={setActive}
              rowState={() => ({ density: 'compact', noDrag: true })} on={rowHandlers} />
          ) : <EmptyState variant="inline" icon="fb.empty" title={tt('win.stickyEmpty')} />}
          {view.hiddenLists > 0 ? <p className="win-note text-xs">{tt('lock.hiddenLists', { n: view.hiddenLists })}</p> : null}
        </>
      );
    }
    case 'task': {
      const task = view.row.task;
      return (
        <div className="compact-task">
          <h2 className="compact-task__title"><bdi>{task.title}</bdi></h2>
          {view.children.length > 0 ? (
            <section id="cw-sub" aria-label={tt('sub.title')}>
              <h3 className="compact-task__sub">{tt('sub.title')} <span>{view.children.length}</span></h3>
              <TaskTree rows={view.children} label={tt('sub.title')} flat activeId={active ?? focus ?? view.children[0]?.task.id ?? null} onActive={setActive}
                rowState={() => ({ density: 'compact', noDrag: true })} on={rowHandlers} />
            </section>
          ) : null}
          <Button label={tt('editor.openWindow')} icon="act.openWindow" onClick={() => void openTaskWindow(openerOf(app), task.id)} />
        </div>
      );
    }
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

export function CompactWindow() {
  const app = useApp();
  const { tt } = useI18n();
  const ctx = useWindowBootContext();
  const rm = useReadModelState(app);
  const drill = useDrill(app);
  const place = drill.step?.stack.at(-1) ?? null;
  const { chrome } = useWindowFrame({
    role: 'compact', instance: null,
    onAction: () => place && requestNavigation(openerOf(app), formatRoute(fullRouteOf(place))),
  });
  const view = useMemo(() => (place ? drillModel({ model: rm.model, now: app.platform.clock.now() }, place) : null), [app, rm.model, place]);
  useEffect(() => {
    if (drill.moves === 0) return;
    const focus = drill.step?.focus ?? null;
    const items = [...document.querySelectorAll<HTMLElement>('.compact-win [role="treeitem"]')];
    const target = items.find((el) => el.dataset.item === focus || el.dataset.task === focus) ?? items[0];
    target?.focus();
  }, [drill.moves, drill.step]);
  const stack = drill.step?.stack ?? [];
  const [pending, setPending] = useState<{ readonly id: string; readonly then: DrillPlace } | null>(null);
  const focusRow = (id: string) => document.querySelector<HTMLElement>(`.compact-win [data-item="${CSS.escape(id)}"]`)?.focus();
  const onKeyDown = (e: React.KeyboardEvent) => {
    const back = document.dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft';
    if (e.altKey && !e.ctrlKey && !e.metaKey && e.key === back) {
      e.preventDefault();
      drill.back();
    }
  };
  return (
    <div className="win compact-win" ref={ctx?.frameRef} onKeyDown={onKeyDown}>
      <WindowBar {...chrome} title={tt('nav.compact')} tip={tt('nav.compact')} />
      {ctx?.banner}
      <div className="win-bar">
        {stack.length > 1
          ? <IconButton icon="nav.back" size="sm" label={tt('common.back')} act="compact-back" onClick={drill.back} />
          : <span className="win-bar__spacer" />}
        {view ? <Breadcrumb ariaLabel={tt('ws.breadcrumb')} items={crumbsOf(stack, view, tt, (p) => placeName(app, tt, p), drill.crumb)} /> : null}
      </div>
      <div className="win-body">
        {view && place ? (
          <Level key={`${stack.length}:${itemOf(place) ?? ''}`} view={view} place={place} drill={drill} focus={pending?.id ?? drill.step?.focus ?? null}
            unlock={(id, then) => setPending({ id, then })} />
        ) : null}
      </div>
      {pending ? (
        <CompactUnlockDialog
          onClose={() => {
            setPending(null);
            focusRow(pending.id);
          }}
          onUnlocked={() => {
            setPending(null);
            if (pending.then.level !== 'projects' && pending.then !== place) drill.open(pending.then);
          }} />
      ) : null}
      {ctx?.toasts}
    </div>
  );
}
