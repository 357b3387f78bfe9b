// The compact window: drill from projects to lists to tasks to one task in
// a narrow frame kept on top, add and tick tasks, and hand a place to the
// main window. It comes back where the user left it.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useApp, useI18n } from '../../app/AppRoot';
import type { AppContainer } from '../../app/app';
import { formatRoute } from '../../app/routing/route-path';
import { timerService } from '../../app/timer/timer-service';
import { requestNavigation } from '../../app/windows/window-openers';
import { ensureStickyCommands } from '../../commands/families/sticky';
import { Breadcrumb, type CrumbItem } from '../../ui/kit/heads';
import { IconButton } from '../../ui/kit/IconButton';
import { useReadModelState } from '../../ui/shell/app-hooks';
import type { ListTreeRow } from '../../views/list/list-tree';
import { RowMenu, type RowMenuState } from '../../views/list/RowMenu';
import { drillModel, type DrillModel } from '../../views/models/drill-model';
import { ALL, type DrillPlace } from '../../views/models/drill-place';
import { runningTimerOf } from '../../views/models/timer-cards';
import { useRowFacts } from '../../views/models/use-row-facts';
import { openerOf } from '../../views/task-panel/task-nav';
import { focusTaskRow } from '../../views/tasks/TaskTree';
import { ensureTaskCommands } from '../../views/tasks/view-actions';
import { CompactUnlockDialog } from '../../views/unlock/SmallUnlockDialog';
import { useWindowFrame } from '../frame/use-window-frame';
import { useWindowBootContext } from '../frame/window-boot-context';
import { WindowAnchor, WindowBar } from '../frame/WindowChrome';
import { Level } from './CompactLevel';
import { compactMenuItems, compactRowActions } from './compact-rows';
import { fullRouteOf, itemOf } from './drill-nav';
import { useCompactKeys } from './use-compact-keys';
import { useDrill } from './use-drill';

const MENU_ANCHOR = 'anchor-rowmenu';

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

/** The task rows the current level shows, for the row menu and the row keys. */
function taskRowsOf(view: DrillModel | null): readonly ListTreeRow[] {
  if (view?.kind === 'tasks') return view.rows;
  if (view?.kind === 'task') return [view.row, ...view.children];
  return [];
}

const inTextField = (el: Element) => el.closest('input, textarea, [contenteditable="true"]') !== null;

export function CompactWindow() {
  const app = useApp();
  const { tt, dir } = useI18n();
  const ctx = useWindowBootContext();
  const rm = useReadModelState(app);
  const rowFacts = useRowFacts();
  const timers = timerService(app);
  const device = useSyncExternalStore(timers.store.subscribe, timers.store.getState);
  const drill = useDrill(app);
  const root = useRef<HTMLDivElement | null>(null);
  const bootFrameRef = ctx?.frameRef;
  const frameRef = useCallback((el: HTMLDivElement | null) => {
    root.current = el;
    bootFrameRef?.(el);
  }, [bootFrameRef]);
  const place = drill.step?.stack.at(-1) ?? null;
  const { chrome } = useWindowFrame({
    role: 'compact', instance: null,
    onAction: () => place && requestNavigation(openerOf(app), formatRoute(fullRouteOf(place))),
  });
  useEffect(() => {
    ensureTaskCommands(app);
    ensureStickyCommands(app);
  }, [app]);
  const view = useMemo(() => {
    if (!place) return null;
    const now = app.platform.clock.now();
    return drillModel({ model: rm.model, now, facts: { ...rowFacts, timer: runningTimerOf(device, now) } }, place);
  }, [app, rm.model, place, device, rowFacts]);
  useEffect(() => {
    if (drill.moves === 0) return;
    const focus = drill.step?.focus ?? null;
    const items = [...document.querySelectorAll<HTMLElement>('.compact-win [role="treeitem"]')];
    const target = items.find((el) => el.dataset.item === focus || el.dataset.task === focus) ?? items[0];
    target?.focus();
  }, [drill.moves, drill.step]);
  const stack = drill.step?.stack ?? [];
  const [pending, setPending] = useState<{ readonly id: string; readonly then: DrillPlace } | null>(null);
  const [menu, setMenu] = useState<RowMenuState | null>(null);
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const taskRows = taskRowsOf(view);
  const rows = place ? compactRowActions(app, {
    place, rows: taskRows, open: drill.open, rename: setRenamingId, copyTitle: (title) => tt('task.copySuffix', { title }),
  }) : null;
  useCompactKeys(app, root, rows, view?.kind === 'tasks' && view.target !== null);
  const focusRow = (id: string) => document.querySelector<HTMLElement>(`.compact-win [data-item="${CSS.escape(id)}"]`)?.focus();
  // Anywhere in the window, also with the focus on the page itself after a drill.
  const back = useRef(drill.back);
  back.current = drill.back;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.altKey && !e.ctrlKey && !e.metaKey && e.key === (dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft')) {
        e.preventDefault();
        back.current();
      }
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [dir]);
  const onKeyDown = (e: React.KeyboardEvent) => {
    const target = e.target as Element;
    if (e.key === 'Backspace' && !e.defaultPrevented && target.closest('[data-task-id]') !== null && !inTextField(target)) {
      e.preventDefault();
      drill.back();
    }
  };
  const pop = menu && rows ? (
    <RowMenu menu={menu} rows={taskRows} sorted={false} windows anchorId={MENU_ANCHOR} pick={compactMenuItems}
      onAction={rows.menuAct} onClose={() => {
        setMenu(null);
        focusTaskRow(menu.id);
      }} />
  ) : null;
  return (
    <WindowAnchor pop={pop}>
      <div className="win compact-win" ref={frameRef} style={{ height: '100%' }} onKeyDown={onKeyDown}>
        <WindowBar {...chrome} title={tt('nav.compact')} tip={tt('nav.compact')} />
        {ctx?.banner}
        <div className="win-bar">
          {stack.length > 1
            ? <IconButton icon="nav.back" size="sm" label={tt('common.back')} act="compact-back" onClick={drill.back} />
            : <span className="win-bar__spacer" />}
          {view ? <Breadcrumb ariaLabel={tt('ws.breadcrumb')} items={crumbsOf(stack, view, tt, (p) => placeName(app, tt, p), drill.crumb)} /> : null}
        </div>
        <div className="win-body">
          {view && place && rows ? (
            <Level key={`${stack.length}:${itemOf(place) ?? ''}`} view={view} place={place} drill={drill} focus={pending?.id ?? drill.step?.focus ?? null}
              unlock={(id, then) => setPending({ id, then })} rows={rows}
              rowUi={{
                menuId: menu?.id ?? null, renamingId, onMenu: (id, point) => setMenu({ id, point }),
                endRename: (id) => {
                  setRenamingId(null);
                  requestAnimationFrame(() => focusTaskRow(id));
                },
              }} />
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
    </WindowAnchor>
  );
}
