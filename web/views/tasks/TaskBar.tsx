// The timeline shapes of a task: a bar from start to due, or a diamond on
// the due day, each a button with its range, state and dependencies spoken.
import type { KeyboardEvent, MouseEvent, PointerEvent } from 'react';
import { useI18n } from '../../app/AppRoot';
import type { Params } from '../../i18n/types';
import { Icon } from '../../ui/icon';
import { classNames } from '../../ui/kit/class-names';
import { protoStyle } from '../../ui/style/proto-style';
import type { BarBox, MarkerBox } from '../models/timeline-geometry';
import type { TaskLine } from '../models/timeline-model';
import { dateRangeText } from '../../ui/kit/date-range';

export const barElementId = (taskId: string) => `bar-${taskId}`;
export const markerElementId = (taskId: string) => `ms-${taskId}`;

export type ShapeHandlers = {
  readonly onPointerDown?: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onPointerMove?: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onPointerUp?: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onPointerCancel?: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onPointerLeave?: (e: PointerEvent<HTMLButtonElement>) => void;
  readonly onClickCapture?: (e: MouseEvent<HTMLButtonElement>) => void;
  readonly onKeyDown?: (e: KeyboardEvent<HTMLButtonElement>) => void;
  readonly onClick?: (e: MouseEvent<HTMLButtonElement>) => void;
  readonly onContextMenu?: (e: MouseEvent<HTMLButtonElement>) => void;
  readonly onFocus?: () => void;
};

export type ShapeProps = ShapeHandlers & {
  readonly line: TaskLine;
  /** The row's top within the canvas. */
  readonly top: number;
  readonly selected?: boolean;
  readonly dragging?: boolean;
  readonly ghost?: boolean;
  readonly tabIndex?: number;
};

function stateText(line: TaskLine, tt: (k: string) => string): string[] {
  if (line.task.status === 'done') return [tt('status.done')];
  return line.task.dueState === 'overdue' ? [tt('due.overdue')] : [];
}

function describedBy(line: TaskLine, tt: (k: string, p?: Params) => string): string {
  return [
    line.task.firstList.name,
    line.task.autoComplete && line.task.progress !== null ? tt('task.autoProgress', { done: line.task.progress.done, total: line.task.progress.total }) : '',
    ...line.dependsOn.map((d) => tt('tl.dependsOn', { title: d.title })),
  ].filter((s) => s !== '').join(', ');
}

export function TaskBar(p: ShapeProps & { readonly box: BarBox }) {
  const { tt, fmt } = useI18n();
  const { line, box } = p;
  const range = dateRangeText(tt, fmt, line.item.start, line.item.end);
  const label = [`${line.task.title}: ${range}`, ...stateText(line, tt), ...(line.startsBefore ? [tt('tl.startsBefore')] : [])].join(', ');
  const progress = line.task.progress && line.task.progress.total > 0 ? Math.round((line.task.progress.done / line.task.progress.total) * 100) : null;
  const overdue = line.task.dueState === 'overdue' && line.task.status !== 'done';
  return (
    <button type="button" id={p.ghost ? undefined : barElementId(line.id)} data-task-id={p.ghost ? undefined : line.id}
      className={classNames('task-bar', 'tl-shape', `slot-${line.slot}`, line.task.status === 'done' && 'is-done', overdue && 'is-overdue',
        p.selected && 'is-selected', p.dragging && 'is-dragging', p.ghost && 'is-ghost', box.outsideTitle && 'is-narrow')}
      style={protoStyle('extras.fa3623a3', [box.x, box.width, p.top + box.top, line.slot, line.slot, line.slot])}
      aria-label={label} title={p.ghost ? undefined : label} aria-description={describedBy(line, tt) || undefined}
      aria-hidden={p.ghost ? true : undefined} tabIndex={p.ghost ? -1 : (p.tabIndex ?? -1)}
      onPointerDown={p.onPointerDown} onPointerMove={p.onPointerMove} onPointerUp={p.onPointerUp} onPointerCancel={p.onPointerCancel} onPointerLeave={p.onPointerLeave} onClickCapture={p.onClickCapture} onKeyDown={p.onKeyDown} onClick={p.onClick} onContextMenu={p.onContextMenu} onFocus={p.onFocus}>
      {progress !== null ? <span className="task-bar__progress" style={protoStyle('ui.e7fa271c', [progress, ''])} /> : null}
      {overdue ? <Icon name="field.overdue" size="sm" /> : null}
      <bdi className={classNames('task-bar__label', box.outsideTitle && 'task-bar__label--outside')} dir="auto">{line.task.title}</bdi>
    </button>
  );
}

/**
 * `canvasWidth`: the title stays on the canvas: it starts at the canvas's start when the marker is
 * before it, and ends with an ellipsis at its end.
 */
export function TaskMarker(p: ShapeProps & { readonly box: MarkerBox; readonly canvasWidth?: number }) {
  const { tt, fmt } = useI18n();
  const { line, box } = p;
  const label = [tt('tl.dueMarker', { title: line.task.title, date: fmt.date(line.item.end, 'short') }), ...stateText(line, tt)].join(', ');
  const overdue = line.task.dueState === 'overdue' && line.task.status !== 'done';
  const titleX = p.canvasWidth === undefined ? box.titleX : Math.max(0, box.titleX);
  return (
    <button type="button" id={p.ghost ? undefined : markerElementId(line.id)} data-task-id={p.ghost ? undefined : line.id}
      className={classNames('tl-marker', 'tl-shape', line.task.status === 'done' && 'is-done', overdue && 'is-overdue',
        p.selected && 'is-selected', p.dragging && 'is-dragging', p.ghost && 'is-ghost')}
      style={protoStyle('views.70c42bae', [box.x, p.top + box.top, line.slot])}
      aria-label={label} title={p.ghost ? undefined : label} aria-description={describedBy(line, tt) || undefined}
      aria-hidden={p.ghost ? true : undefined} tabIndex={p.ghost ? -1 : (p.tabIndex ?? -1)}
      onPointerDown={p.onPointerDown} onPointerMove={p.onPointerMove} onPointerUp={p.onPointerUp} onPointerCancel={p.onPointerCancel} onPointerLeave={p.onPointerLeave} onClickCapture={p.onClickCapture} onKeyDown={p.onKeyDown} onClick={p.onClick} onContextMenu={p.onContextMenu} onFocus={p.onFocus}>
      <span className="milestone" aria-hidden="true" />
      <span className="tl-marker__title" style={{ ...protoStyle('views.89f9cb69', [titleX - box.x]), maxWidth: p.canvasWidth === undefined ? undefined : Math.max(0, p.canvasWidth - titleX) }}>
        <bdi dir="auto">{line.task.title}</bdi>
        {overdue ? <span className="badge badge--danger">{tt('due.overdue')}</span> : null}
      </span>
    </button>
  );
}
