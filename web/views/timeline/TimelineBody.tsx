// The scrolling body of the timeline: the label tree and the canvas side by
// side under a sticky scale, rows windowed, with the scroll rules of the view.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import { useDirection } from '../../ui/overlay/direction';
import { protoStyle } from '../../ui/style/proto-style';
import { SCALE_HEIGHT, xOf } from '../models/timeline-geometry';
import type { TaskLine, TimelineRow } from '../models/timeline-model';
import { barElementId, markerElementId } from '../tasks/TaskBar';
import { shapeKeyDays, type TreeAction } from './timeline-keys';
import { labelRowId, TimelineLabels, type InlineRename } from './TimelineLabels';
import { renderedIndices, rowOffsets, rowWindow } from './timeline-rows';
import { TimelineCanvas } from './TimelineCanvas';
import { TimelineScale } from './TimelineScale';
import { useShapeDrag } from './use-shape-drag';
import type { TimelineState } from './use-timeline';

export type BodyProps = {
  readonly tl: TimelineState;
  readonly labelWidth: number;
  readonly scrollRef: React.RefObject<HTMLDivElement | null>;
  readonly onOpen: (id: string) => void;
  readonly onUnlock: () => void;
  readonly onMenu: (row: TimelineRow, point: { x: number; y: number } | null) => void;
  readonly focusId: string | null;
  readonly setFocusId: (id: string) => void;
  readonly rename: InlineRename;
};

const shapeOf = (id: string) => document.getElementById(barElementId(id)) ?? document.getElementById(markerElementId(id));

/** The scroll offset from the start edge, positive in either direction. */
export const startScroll = (el: HTMLElement, dir: 'ltr' | 'rtl') => (dir === 'rtl' ? -el.scrollLeft : el.scrollLeft);
const setStartScroll = (el: HTMLElement, dir: 'ltr' | 'rtl', x: number) => {
  el.scrollLeft = dir === 'rtl' ? -Math.max(0, x) : Math.max(0, x);
};

/** The date under the middle of the visible canvas. */
export function centreDate(el: HTMLElement, labelWidth: number, dir: 'ltr' | 'rtl', start: LocalDate, pxPerDay: number): LocalDate {
  const visible = el.clientWidth - labelWidth;
  return addDays(start, Math.floor((startScroll(el, dir) + visible / 2) / pxPerDay));
}

function useScrollRules(p: BodyProps, dir: 'ltr' | 'rtl') {
  const { model } = p.tl;
  const placed = useRef(false);
  const pending = p.tl.pendingScroll;
  useLayoutEffect(() => {
    const el = p.scrollRef.current;
    if (!el) return;
    const visible = el.clientWidth - p.labelWidth;
    const want = pending.current;
    // Renders before the route has taken the new window still show the old one.
    if (want !== null && want.zoom === p.tl.zoom && want.from === p.tl.from) {
      const share = want.at === 'centre' ? 1 / 2 : want.at === 'third' ? 1 / 3 : 0;
      // The middle of the centre day goes to the middle, so rounding never tips it into the day before.
      const mid = want.at === 'centre' ? model.window.pxPerDay / 2 : 0;
      setStartScroll(el, dir, xOf(model.window, want.date) + mid - visible * share);
      pending.current = null;
      placed.current = true;
    } else if (!placed.current && model.drawn > 0) {
      setStartScroll(el, dir, model.window.todayIndex * model.window.pxPerDay - visible / 3);
      placed.current = true;
    }
  }, [model, p.scrollRef, p.labelWidth, dir, pending, p.tl.zoom, p.tl.from]);
}

export function TimelineBody(p: BodyProps) {
  const { tt } = useI18n();
  const dir = useDirection();
  const { model } = p.tl;
  const offsets = useMemo(() => rowOffsets(model.rows), [model.rows]);
  const [metrics, setMetrics] = useState({ top: 0, visible: 800 });
  const drag = useShapeDrag(model.window, dir, { move: p.tl.moveBy, resize: p.tl.resize });
  const keep = [p.focusId, drag.drag?.taskId ?? null, p.tl.panelTask, p.rename.id];
  const win = rowWindow({ rows: model.rows, offsets, top: metrics.top, visible: metrics.visible, keep });
  const onScroll = useCallback(() => {
    const el = p.scrollRef.current;
    if (el) setMetrics({ top: el.scrollTop, visible: el.clientHeight - SCALE_HEIGHT });
  }, [p.scrollRef]);
  useLayoutEffect(onScroll, [onScroll]);
  useScrollRules(p, dir);

  const onAction = (action: TreeAction, row: TimelineRow) => {
    switch (action.kind) {
      case 'focus': {
        const target = model.rows[action.index];
        p.setFocusId(target.id);
        const el = p.scrollRef.current;
        if (el && (offsets[action.index] < el.scrollTop || offsets[action.index + 1] > el.scrollTop + el.clientHeight - SCALE_HEIGHT)) {
          el.scrollTop = Math.max(0, offsets[action.index] - (el.clientHeight - SCALE_HEIGHT) / 2);
        }
        requestAnimationFrame(() => document.getElementById(labelRowId(target.id))?.focus());
        return;
      }
      case 'toggle': return p.tl.toggle(action.id);
      case 'open': return p.onOpen(action.id);
      case 'unlock': return p.onUnlock();
      case 'shape': return shapeOf(action.id)?.focus();
      case 'none': return row;
    }
  };

  const onShapeKey = (line: TaskLine, e: KeyboardEvent<HTMLButtonElement>) => {
    const days = shapeKeyDays(e, dir);
    if (days !== null) {
      e.preventDefault();
      void p.tl.moveBy(line, days);
      return;
    }
    if ((e.key === 'F10' && e.shiftKey) || e.key === 'ContextMenu') {
      e.preventDefault();
      p.onMenu(line, null);
    } else if (e.key === (dir === 'rtl' ? 'ArrowRight' : 'ArrowLeft') && !e.altKey) {
      e.preventDefault();
      document.getElementById(labelRowId(line.id))?.focus();
    } else if (e.key === 'Enter') {
      e.preventDefault();
      p.onOpen(line.id);
    }
  };

  return (
    <div className="tl-scroll" ref={p.scrollRef} onScroll={onScroll}>
      <div className="tl-grid" data-start={model.window.start} data-px-per-day={model.window.pxPerDay} style={protoStyle('views.dcb9b6f3', [p.labelWidth, model.window.width, p.labelWidth + model.window.width])}>
        <div className="tl-corner t-caption">{tt('tl.taskColumn')}</div>
        <TimelineScale model={model} />
        <TimelineLabels rows={model.rows} window={win} focusId={p.focusId} selectedId={p.tl.panelTask}
          onFocusRow={p.setFocusId} onAction={onAction} onMenu={p.onMenu} onUnlock={p.onUnlock} rename={p.rename} />
        <TimelineCanvas model={model} offsets={offsets} rendered={renderedIndices(win)} drag={drag.drag} selectedId={p.tl.panelTask} dir={dir}
          onDown={(line) => drag.down(line, line.task.readonly)} onMove={drag.move} onUp={drag.up} onCancel={drag.cancel}
          onShapeKey={onShapeKey} onMenu={p.onMenu}
          onShapeClick={(line) => {
            if (!drag.takeClick()) p.onOpen(line.id);
          }} />
      </div>
    </div>
  );
}
