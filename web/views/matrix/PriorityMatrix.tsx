// The priority matrix: top-level tasks by importance and urgency in four
// quadrants, with a tray for open tasks that have no priority yet.
import { useMemo, useRef, useState } from 'react';
import { timerService, timerCommandIds } from '../../app/timer/timer-service';
import type { Quadrant } from '../../core/records/fields';
import { InfoTip } from '../../ui/interaction/Tooltip';
import { InlineMessage } from '../../ui/kit/InlineMessage';
import { useWindowDispatcher } from '../../ui/shell/window-dispatcher';
import { ViewHost } from '../frame/ViewFrame';
import { useDateView } from '../frame/use-date-view';
import { DateViewOptions } from '../frame/ViewOptionsPopover';
import { capturePreset } from '../models/capture-preset';
import { useRowShortcuts } from '../tasks/bind-row-shortcuts';
import { useDropZones } from '../tasks/DropZone';
import { openViewMenu, runMove } from '../tasks/ViewTaskMenu';
import { runViewCommand, taskFactsOf, toggleTaskDone } from '../tasks/view-actions';
import type { TaskRowHandlers } from '../tasks/TaskRow';
import { matrixModel, MATRIX_QUADRANTS, type MatrixTarget } from './matrix-model';
import { MatrixQuadrants } from './MatrixQuadrants';
import { MatrixTray } from './MatrixTray';
import { PriorityMatrixMenus } from './PriorityMatrixMenus';
import { quadrantOf } from '../../core/tasks/due';

const TARGETS: readonly MatrixTarget[] = [...MATRIX_QUADRANTS, 'none'];

export function PriorityMatrix() {
  const v = useDateView('matrix');
  const { app, i18n, ui, options } = v;
  const { tt } = i18n;
  const root = useRef<HTMLDivElement>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const model = useMemo(() => matrixModel({ model: v.model, now: v.now, scope: ui.scope, showDone: options.showDone, compareTitles: i18n.compare }),
    [v.model, v.now, ui.scope, options.showDone, i18n]);
  const cards = useMemo(() => new Map([...model.quadrants.flatMap((q) => q.rows), ...model.tray].map((r) => [r.task.id, r.task] as const)), [model]);
  const cardOf = (id: string) => cards.get(id);
  const move = (taskId: string, quadrant: MatrixTarget) => runMove(app, tt, { kind: 'quadrant', taskId, quadrant }, v.weekInfo);
  const zones = useDropZones({
    targets: TARGETS, orientation: 'vertical', mode: 'row',
    homeOf: (id) => { const f = taskFactsOf(app, id); return f ? (quadrantOf(f.importance, f.urgency) ?? 'none') : null; },
    readonlyOf: (id) => cardOf(id)?.readonly ?? true, titleOf: (id) => cardOf(id)?.title ?? '',
    refusal: () => null,
    onDrop: (id, target) => move(id, target as MatrixTarget),
  });
  const addTo = (quadrant: Quadrant | null) => app.ui.patch({ overlay: { type: 'quickCapture', preset: capturePreset('matrix', { today: v.today, quadrant }) } });
  const writable = (id: string) => cardOf(id)?.readonly === false;
  const timer = (id: string) => { if (writable(id)) void timerService(app).run(cardOf(id)?.timer ? timerCommandIds.stop : timerCommandIds.start, { taskId: id, surface: 'row' }); };
  useRowShortcuts(useWindowDispatcher(), root, {
    addTask: () => addTo(null),
    done: (id) => { if (writable(id)) void toggleTaskDone(app, id); },
    timer,
    rename: (id) => { if (writable(id)) setRenaming(id); },
    moveTo: (id) => openViewMenu(app, 'mxrow', id, 'anchor-rowmenu', null, true),
    delete: (id) => { if (writable(id)) void runViewCommand(app, 'task.delete', { taskIds: [id] }); },
    contextMenu: (id) => openViewMenu(app, 'mxrow', id, 'anchor-rowmenu', null),
  });
  const handlers: TaskRowHandlers = {
    onOpen: (id) => app.router.openTask(id),
    onToggleDone: (id) => void toggleTaskDone(app, id),
    onToggleExpanded: () => undefined,
    onMenu: (id, point) => openViewMenu(app, 'mxrow', id, 'anchor-rowmenu', point),
    onRename: (id, title) => {
      setRenaming(null);
      return title.trim() === '' ? undefined : runViewCommand(app, 'task.edit', { taskId: id, field: 'title', value: title });
    },
    onCancelRename: () => setRenaming(null),
    onStopTimer: timer,
  };
  const menuTask = ui.overlay?.type === 'menu' && typeof ui.overlay.arg === 'string' ? ui.overlay.arg : null;
  const rowProps = { zones, panelTask: v.panelTask, menuTask, renaming, handlers };
  const summary = <>{tt('mx.sub')} <InfoTip name="mx.mediumRule" text={tt('mx.mediumRule')} /></>;
  return (
    <>
    <DateViewOptions v={v} />
    <ViewHost view="matrix" read={v.read} bodyCls="view-body--pad view-body--matrix" standardActions={{ onAdd: () => addTo(null) }} summary={{ text: summary }}>
      <div ref={root} className="vs-matrix" data-view="matrix">
        {model.noneYet ? (
          <InlineMessage tone="info"><strong>{tt('mx.emptyNoPriorityTitle')}</strong> {tt('mx.emptyNoPriorityBody')}</InlineMessage>
        ) : null}
        <MatrixTray {...rowProps} model={model} open={ui.trayOpen === true || model.noneYet}
          onToggle={(open) => app.ui.patch({ trayOpen: open })} onPick={move} />
        <MatrixQuadrants {...rowProps} model={model} liftedFacts={zones.lifted ? taskFactsOf(app, zones.lifted) : null} onAdd={addTo} />
      </div>
      <PriorityMatrixMenus onRename={setRenaming} />
    </ViewHost>
    </>
  );
}
