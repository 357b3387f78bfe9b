// Where things stand on the timeline canvas: bars, markers, arrows, the today
// line and the fixed row heights and indents of the label column.
import { K } from '../../core/k';
import { daysBetween, type LocalDate } from '../../core/calendar/local-date';
import type { TimelineWindow } from './timeline-window';

export const SCALE_HEIGHT = 48;
export const LABEL_WIDTH = 260;
export const LABEL_WIDTH_TABLET = 200;
export const OUTSIDE_TITLE_BELOW_PX = 64;
export const MARKER_WIDTH = 14;
export const EDGE_GRAB_PX = 6;

export type RowKind = 'project' | 'list' | 'locked' | 'task';

/** A project row, locked or not, is 36 px; every other row 40 px. */
export const rowHeightOf = (kind: RowKind, lockedProject = false): number => (kind === 'project' || lockedProject ? 36 : 40);

export function rowIndent(kind: RowKind, level: number, flat = true): number {
  if (kind === 'project') return 0;
  const base = 12 + 16 * (level - 1);
  return kind === 'task' && !flat ? base + 20 : base;
}

export function labelWidth(viewportWidth: number): number {
  const { tablet, desktop } = K.breakpoints;
  return viewportWidth >= tablet && viewportWidth < desktop ? LABEL_WIDTH_TABLET : LABEL_WIDTH;
}

export const xOf = (window: Pick<TimelineWindow, 'start' | 'pxPerDay'>, date: LocalDate): number =>
  daysBetween(window.start, date) * window.pxPerDay;

export type BarBox = { readonly x: number; readonly width: number; readonly top: number; readonly outsideTitle: boolean };

/** A bar is never narrower than one day, so a start after the due date draws one day wide. */
export function barBox(window: Pick<TimelineWindow, 'start' | 'pxPerDay' | 'zoom'>, start: LocalDate, end: LocalDate): BarBox {
  const x = xOf(window, start);
  const width = Math.max(window.pxPerDay, xOf(window, end) - x + window.pxPerDay);
  return { x, width, top: 8, outsideTitle: window.zoom === 'months' || width < OUTSIDE_TITLE_BELOW_PX };
}

export type MarkerBox = { readonly x: number; readonly width: number; readonly top: number; readonly titleX: number };

export function markerBox(window: Pick<TimelineWindow, 'start' | 'pxPerDay'>, date: LocalDate): MarkerBox {
  const day = xOf(window, date);
  return {
    x: day + window.pxPerDay / 2 - MARKER_WIDTH / 2,
    width: MARKER_WIDTH,
    top: 13,
    titleX: day + Math.max(window.pxPerDay, MARKER_WIDTH) + 6,
  };
}

/** Where an outside bar label stands: 6 px after the bar's end, 4 px lower. */
export const outsideLabelOf = (box: BarBox) => ({ x: box.x + box.width + 6, dy: 4 });
export const DRAG_TIP_ABOVE = 26;

export const todayX = (window: TimelineWindow): number => window.todayIndex * window.pxPerDay + 0.43 * window.pxPerDay;

/** A row's centre line, from the row's top. */
export const rowCentre = (top: number): number => top + 20;

/**
 * The arrow's path from the predecessor's end to the successor's start:
 * straight across when there is room, else stepping back round the successor.
 */
export function arrowPath(from: { x: number; y: number }, to: { x: number; y: number }): { line: string; head: string } {
  const { x: x1, y: y1 } = from;
  const { x: x2, y: y2 } = to;
  const out = x1 + 8;
  let line: string;
  if (x2 - 2 >= out) {
    line = `M${x1},${y1} H${out} V${y2} H${x2 - 2}`;
  } else {
    const mid = y1 + Math.sign(y2 - y1 || 1) * 20;
    line = `M${x1},${y1} H${out} V${mid} H${x2 - 10} V${y2} H${x2 - 2}`;
  }
  return { line, head: `M${x2 - 7},${y2 - 4} L${x2 - 1},${y2} L${x2 - 7},${y2 + 4}` };
}
