// The arithmetic of dragging and resizing on the timeline: which edge a press
// takes, how many days a pointer movement is worth, and the date it lands on.
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import { EDGE_GRAB_PX } from '../models/timeline-geometry';
import type { TimelineItem } from '../models/timeline-model';
import { DRAG_STEP, type Zoom } from '../models/timeline-window';

export type Edge = 'start' | 'due';

/**
 * Days between two pointer positions by day column, truncated to the zoom's
 * step; positions are measured from the canvas's start edge (the right one in right-to-left).
 */
export function dragDays(fromX: number, toX: number, pxPerDay: number, zoom: Zoom): number {
  const columns = Math.floor(toX / pxPerDay) - Math.floor(fromX / pxPerDay);
  const step = DRAG_STEP[zoom];
  return Math.trunc(columns / step) * step;
}

/** A pointer's distance from the canvas's start edge. */
export function fromStartEdge(clientX: number, canvas: { left: number; right: number }, dir: 'ltr' | 'rtl'): number {
  return dir === 'rtl' ? canvas.right - clientX : clientX - canvas.left;
}

/** Days a resize moves an edge: the movement in days, rounded, whole weeks in the months zoom. */
export function resizeDays(dx: number, pxPerDay: number, zoom: Zoom, dir: 'ltr' | 'rtl'): number {
  const days = Math.round(((dir === 'rtl' ? -1 : 1) * dx) / pxPerDay);
  return zoom === 'months' ? Math.trunc(days / 7) * 7 : days;
}

/**
 * The edge a press at `offset` px from the shape's left takes, or null for a
 * move; the start edge (left, or right in right-to-left) only when a start is set.
 */
export function edgeAt(offset: number, width: number, dir: 'ltr' | 'rtl', hasStart: boolean): Edge | null {
  const nearLeft = offset <= EDGE_GRAB_PX;
  const nearRight = offset >= width - EDGE_GRAB_PX;
  const startNear = dir === 'rtl' ? nearRight : nearLeft;
  const dueNear = dir === 'rtl' ? nearLeft : nearRight;
  if (dueNear) return 'due';
  return startNear && hasStart ? 'start' : null;
}

/** The date an edge lands on, never past the other edge. */
export function resizedDate(item: TimelineItem, edge: Edge, days: number): LocalDate {
  if (edge === 'start') {
    const date = addDays(item.start, days);
    return date > item.end ? item.end : date;
  }
  const date = addDays(item.end, days);
  return item.kind === 'bar' && date < item.start ? item.start : date;
}
