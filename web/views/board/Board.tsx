// The board: top-level tasks of the scope as cards in columns by status,
// quadrant, importance or urgency; moving a card changes that field.
import { useEffect, useMemo, useRef } from 'react';
import { timerService, timerCommandIds } from '../../app/timer/timer-service';
import { checkViewMove } from '../../commands/families/view-commands';
import type { ViewMove } from '../../commands/families/view-moves';
import { Segmented } from '../../ui/kit/ChoiceGroup';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import { ViewHost } from '../frame/ViewFrame';
import { useDateView } from '../frame/use-date-view';
import { DateViewOptions } from '../frame/ViewOptionsPopover';
import { capturePreset } from '../models/capture-preset';
import { useRowShortcuts } from '../tasks/bind-row-shortcuts';
import { refusalMessage, useDropZones } from '../tasks/DropZone';
import { moveToastOf } from '../tasks/move-toast';
import { openViewMenu, runMove } from '../tasks/ViewTaskMenu';
import { runViewCommand, taskFactsOf, toggleTaskDone } from '../tasks/view-actions';
import { quadrantMoveNote } from '../matrix/matrix-model';
import { BoardColumns } from './BoardColumns';
import { boardByOf, initialGrouping, routeGroupOf } from './board-grouping';
import { BoardMenus } from './BoardMenus';
import { useNavTarget, whenElement } from '../frame/use-nav-memory';
import { boardModel, boardMoveOf, columnOf, columnPreset, type BoardBy } from './board-model';

const LEVEL_DIGIT = { none: 0, low: 1, medium: 2, high: 3 } as const;

export function Board() {
  const v = useDateView('board');
  const { app, i18n, ui, options } = v;
  const { tt } = i18n;
  const by = boardByOf(ui.boardBy);
  const root = useRef<HTMLDivElement>(null);
  const kbToast = useRef<string | null>(null);

  const setGrouping = (next: BoardBy) => {
    app.ui.patch({ boardBy: next });
    app.router.setOptions({ board: { group: routeGroupOf(next) } });
    const write = () => v.setOptions({ boardBy: next });
    if (!write()) {
      app.feedback.toast({ tone: 'error', key: 'toast.saveFailed', params: { title: tt('board.groupBy') },
        action: { labelKey: 'common.retry', run: () => { if (!write()) app.ui.patch({ boardBy: next }); } } });
    }
  };
  useEffect(() => {
    const route = app.router.current;
    const asked = route.view === 'board' ? route.options?.board?.group : undefined;
    const first = initialGrouping(v.stored.boardBy, asked);
    if (first !== null) {
      app.ui.patch({ boardBy: first });
      app.router.setOptions({ board: { group: routeGroupOf(first) } });
    }
    // The stored grouping applies on the first mount only.
  }, []);

  const model = useMemo(() => boardModel({
    model: v.model, now: v.now, scope: ui.scope, grouping: by, showDone: options.showDone, compareTitles: i18n.compare,
  }), [v.model, v.now, ui.scope, by, options.showDone, i18n]);
  const cards = useMemo(() => new Map(model.columns.flatMap((c) => c.cards.map((t) => [t.id, t] as const))), [model]);
  const cardOf = (id: string) => cards.get(id);
  const runBoardMove = (move: ViewMove) => {
    // Grouped by priority, the toast is the note of what changed.
    const toastOf = by === 'priority' && move.kind === 'quadrant'
      ? (m: ViewMove, t: Parameters<typeof moveToastOf>[1]) => (m.kind === 'quadrant' ? quadrantMoveNote(t, m.quadrant, (axis, level) => tt(`${axis}.${LEVEL_DIGIT[level]}`)) : null)
      : moveToastOf;
    runMove(app, tt, move, v.weekInfo, toastOf);
  };
  const zones = useDropZones({
    targets: model.columns.map((c) => c.key),
    homeOf: (id) => { const f = taskFactsOf(app, id); return f ? columnOf(f, by) : null; },
    orientation: 'horizontal', mode: 'grip',
    readonlyOf: (id) => cardOf(id)?.readonly ?? true, titleOf: (id) => cardOf(id)?.title ?? '',
    cannotLift: (id) => (by === 'status' && taskFactsOf(app, id)?.autoParent ? { key: 'board.derivedStatus' } : null),
    refusal: (id, key) => {
      const move = boardMoveOf(by, id, key);
      return move === null ? { key: 'ti.invalid' } : refusalMessage(checkViewMove(app.data.snapshot(), move, v.weekInfo, app.platform.clock.now()));
    },
    onDrop: (id, key) => { const move = boardMoveOf(by, id, key); if (move) runBoardMove(move); },
  });
  // The keyboard lift shows how to move on; the note goes when the lift ends.
  useEffect(() => {
    if (zones.lifted === null) {
      if (kbToast.current !== null) app.feedback.dismiss(kbToast.current);
      kbToast.current = null;
    } else if (zones.driver === 'keyboard' && kbToast.current === null) {
      kbToast.current = app.feedback.toast({ tone: 'info', key: 'board.kbMove', params: { title: cardOf(zones.lifted)?.title ?? '', arrows: '← →', space: 'Space', esc: 'Esc' } });
    }
  });

  const addFrom = (column: string | null) => {
    const preset = capturePreset('board', { today: v.today, column: column === null ? null : columnPreset(by, column) });
    app.ui.patch({ overlay: { type: 'quickCapture', preset } });
  };
  const focusedColumn = () => {
    const id = document.activeElement?.closest<HTMLElement>('[data-task-id]')?.dataset.taskId;
    const f = id ? taskFactsOf(app, id) : null;
    return f ? columnOf(f, by) : null;
  };
  const writable = (id: string) => cardOf(id)?.readonly === false;
  useRowShortcuts(useWindowDispatcher(), root, {
    addTask: () => addFrom(focusedColumn()),
    done: (id) => { if (writable(id)) void toggleTaskDone(app, id); },
    timer: (id) => { if (writable(id)) void timerService(app).run(cardOf(id)?.timer ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' }); },
    rename: (id) => app.router.openTask(id),
    moveTo: (id) => openViewMenu(app, 'card', id, 'anchor-rowmenu', null, true),
    delete: (id) => { if (writable(id)) void runViewCommand(app, 'task.delete', { taskIds: [id] }); },
    contextMenu: (id) => openViewMenu(app, 'card', id, 'anchor-rowmenu', null),
  });

  useNavTarget('board', ({ column }) => {
    if (boardByOf(app.ui.get().boardBy) !== 'status') setGrouping('status');
    whenElement(`col-${column}`, (title) => {
      const col = title.closest<HTMLElement>('.board-col');
      col?.scrollIntoView({ inline: 'center', block: 'nearest' });
      col?.querySelector<HTMLElement>('[data-task-id]')?.focus();
    });
  });

  const menuTask = ui.overlay?.type === 'menu' && typeof ui.overlay.arg === 'string' ? ui.overlay.arg : null;
  return (
    <>
    <DateViewOptions v={v} boardByStatus={by === 'status'} />
    <ViewHost view="board" read={v.read} surface={false} standardActions={{ onAdd: () => addFrom(focusedColumn()) }} summary={{ countKey: 'tasks.n', n: model.total }}>
      <div ref={root} className="vs-board" data-view="board" data-grouping={by}>
        <div className="board-tools toolbar">
          <Segmented size="sm" label={tt('board.groupBy')} value={by} act="boardGroup" onValueChange={(value) => setGrouping(boardByOf(value))}
            options={[
              { value: 'status', label: tt('board.byStatus') }, { value: 'priority', label: tt('board.byPriority') },
              { value: 'imp', label: tt('imp.label') }, { value: 'urg', label: tt('urg.label') },
            ]} />
          <span className="t-caption t-secondary">{tt('board.topLevelNote')}</span>
        </div>
        <BoardColumns model={model} zones={zones} panelTask={v.panelTask} menuTask={menuTask}
          on={{
            open: (id) => app.router.openTask(id),
            toggleDone: (id) => void toggleTaskDone(app, id),
            menu: (id, point) => openViewMenu(app, 'card', id, 'anchor-rowmenu', point),
            add: addFrom,
          }} />
      </div>
      <BoardMenus onMove={runBoardMove} />
    </ViewHost>
    </>
  );
}
