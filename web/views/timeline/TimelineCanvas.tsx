// The canvas beside the labels: weekend shading, the today line, group bands,
// bars and markers of the rendered rows, and the dependency arrows between them.
import type { KeyboardEvent, PointerEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import { joinLongPress, useMenuLongPress } from '../../ui/interaction/menu-long-press';
import { classNames } from '../../ui/kit/class-names';
import { protoStyle } from '../../ui/style/proto-style';
import { arrowPath, barBox, DRAG_TIP_ABOVE, markerBox, rowCentre, todayX } from '../models/timeline-geometry';
import type { TaskLine, TimelineModel, TimelineRow } from '../models/timeline-model';
import { TaskBar, TaskMarker } from '../tasks/TaskBar';
import type { ShapeDrag } from './use-shape-drag';
import { dateRangeText } from '../../ui/kit/date-range';

export type CanvasProps = {
  readonly model: TimelineModel;
  readonly offsets: Float64Array;
  readonly rendered: readonly number[];
  readonly drag: ShapeDrag | null;
  readonly selectedId: string | null;
  readonly dir: 'ltr' | 'rtl';
  readonly onDown: (line: TaskLine) => (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onMove: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onUp: () => void;
  readonly onCancel: () => void;
  readonly onShapeKey: (line: TaskLine, e: KeyboardEvent<HTMLButtonElement>) => void;
  readonly onShapeClick: (line: TaskLine) => void;
  readonly onMenu: (row: TimelineRow, point: { x: number; y: number } | null) => void;
};

function Shape({ line, top, p, ghost = false }: { readonly line: TaskLine; readonly top: number; readonly p: CanvasProps; readonly ghost?: boolean }) {
  const w = p.model.window;
  const dragging = !ghost && p.drag?.taskId === line.id;
  const shown = dragging && p.drag !== null ? { ...line, item: p.drag.item } : line;
  // A press is held as a drag from its first moment; a touch held still opens the menu and lets the drag go.
  const moved = dragging && p.drag !== null && p.drag.days !== 0;
  const press = useMenuLongPress((at) => {
    if (moved) return;
    p.onCancel();
    p.onMenu(line, at);
  }, ghost);
  const handlers = ghost ? {} : {
    ...joinLongPress<HTMLButtonElement>(press, {
      onPointerDown: p.onDown(line),
      onPointerMove: p.onMove,
      onPointerUp: p.onUp,
      onPointerCancel: p.onCancel,
      onContextMenu: (e) => {
        e.preventDefault();
        p.onMenu(line, { x: e.clientX, y: e.clientY });
      },
    }),
    onKeyDown: (e: KeyboardEvent<HTMLButtonElement>) => p.onShapeKey(line, e),
    onClick: () => p.onShapeClick(line),
  };
  const common = { line: shown, top, selected: p.selectedId === line.id, dragging, ghost, ...handlers };
  const el = shown.item.kind === 'bar'
    ? <TaskBar {...common} box={barBox(w, shown.item.start, shown.item.end)} />
    : <TaskMarker {...common} box={markerBox(w, shown.item.end)} canvasWidth={w.width} />;
  return el;
}

function DragTip({ p, line, top }: { readonly p: CanvasProps; readonly line: TaskLine; readonly top: number }) {
  const { tt, fmt } = useI18n();
  if (p.drag === null || p.drag.taskId !== line.id) return null;
  const box = barBox(p.model.window, p.drag.item.start, p.drag.item.end);
  return (
    <span className="tl-tip" role="status" style={protoStyle('views.2fbf02d0', [box.x, Math.max(0, top - DRAG_TIP_ABOVE + 8)])}>
      {dateRangeText(tt, fmt, p.drag.item.start, p.drag.item.end)}
    </span>
  );
}

function Band({ row, top, p }: { readonly row: TimelineRow; readonly top: number; readonly p: CanvasProps }) {
  const { tt } = useI18n();
  if (row.kind === 'locked') {
    return <div className="tl-band tl-band--locked" style={protoStyle('views.ecd572a5', [0, p.model.window.width, top])}>{tt('tl.lockedGroup')}</div>;
  }
  if (row.kind === 'project') return <div className="tl-band tl-band--group" style={protoStyle('views.ecd572a5', [0, p.model.window.width, top])} />;
  if (row.kind === 'list' && row.span !== null) {
    const box = barBox(p.model.window, row.span.start, row.span.end);
    return <div className="gantt__summary" title={tt('tl.listSpan')} aria-label={tt('tl.listSpan')} role="img"
      style={protoStyle('views.ecd572a5', [box.x, box.width, top + 16])} />;
  }
  return null;
}

function Arrows({ model, offsets, dir }: { readonly model: TimelineModel; readonly offsets: Float64Array; readonly dir: 'ltr' | 'rtl' }) {
  const index = new Map<string, number>();
  model.rows.forEach((r, i) => {
    if (r.kind === 'task') index.set(r.id, i);
  });
  const w = model.window;
  const endOf = (i: number) => {
    const row = model.rows[i];
    if (row.kind !== 'task') return null;
    if (row.item.kind === 'marker') {
      const m = markerBox(w, row.item.end);
      return { start: m.x, end: m.x + m.width };
    }
    const b = barBox(w, row.item.start, row.item.end);
    return { start: b.x, end: b.x + b.width };
  };
  return (
    <svg className={classNames('tl-arrows', dir === 'rtl' && 'is-mirrored')} width={w.width} height={offsets[offsets.length - 1]} aria-hidden="true">
      {model.edges.map((edge) => {
        const from = index.get(edge.from);
        const to = index.get(edge.to);
        if (from === undefined || to === undefined) return null;
        const a = endOf(from);
        const b = endOf(to);
        if (a === null || b === null) return null;
        const path = arrowPath({ x: a.end, y: rowCentre(offsets[from]) }, { x: b.start, y: rowCentre(offsets[to]) });
        const cls = classNames('gantt__dep', edge.conflict && 'is-conflict', edge.implicit && 'is-implicit');
        return <g key={edge.id} className={cls}><path d={path.line} /><path d={path.head} /></g>;
      })}
    </svg>
  );
}

export function TimelineCanvas(p: CanvasProps) {
  const { tt } = useI18n();
  const { model, offsets } = p;
  const w = model.window;
  const height = offsets[offsets.length - 1];
  return (
    <div className="tl-canvas" style={protoStyle('views.cb736515', [height])}>
      {model.scale.weekend.map((i) => <div key={`w${i}`} className="gantt__weekend" style={protoStyle('views.b81c337d', [i * w.pxPerDay, w.pxPerDay])} />)}
      {p.rendered.map((i) => <Band key={`band${i}`} row={model.rows[i]} top={offsets[i]} p={p} />)}
      <Arrows model={model} offsets={offsets} dir={p.dir} />
      {w.todayIndex >= 0 && w.todayIndex < w.days
        ? <div className="gantt__today" role="img" aria-label={tt('date.today')} style={protoStyle('views.89f9cb69', [todayX(w)])} />
        : null}
      {p.rendered.map((i) => {
        const row = model.rows[i];
        if (row.kind !== 'task') return null;
        const dragging = p.drag?.taskId === row.id;
        return (
          <div key={row.id} className="tl-cell">
            {/* Keyed, so the pressed shape stays the same element (and keeps its held press) when the ghost appears. */}
            {dragging ? <Shape key="ghost" line={row} top={offsets[i]} p={p} ghost /> : null}
            <Shape key="shape" line={row} top={offsets[i]} p={p} />
            <DragTip p={p} line={row} top={offsets[i]} />
          </div>
        );
      })}
    </div>
  );
}
