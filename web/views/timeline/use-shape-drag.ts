// Dragging a bar or marker to move its dates, or its edge to resize it: the
// pointer is captured by the shape, Escape, a cancel or a lost window abandon.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';
import { addDays, type LocalDate } from '../../core/calendar/local-date';
import type { TaskLine, TimelineItem } from '../models/timeline-model';
import type { TimelineWindow } from '../models/timeline-window';
import { dragDays, edgeAt, fromStartEdge, resizeDays, resizedDate, type Edge } from './timeline-drag';

export type ShapeDrag = {
  readonly taskId: string;
  readonly mode: 'move' | Edge;
  readonly startX: number;
  /** The canvas's edges on screen when the press began. */
  readonly canvas: { readonly left: number; readonly right: number };
  readonly days: number;
  /** Where the shape is drawn while the pointer is down. */
  readonly item: TimelineItem;
};

export type DragCommit = {
  readonly move: (line: TaskLine, days: number) => unknown;
  readonly resize: (line: TaskLine, edge: Edge, date: LocalDate) => unknown;
};

function previewOf(line: TaskLine, mode: ShapeDrag['mode'], days: number): TimelineItem {
  const { item } = line;
  if (mode === 'move') return { ...item, start: addDays(item.start, days), end: addDays(item.end, days) };
  const date = resizedDate(item, mode, days);
  if (item.kind === 'marker') return { ...item, start: date, end: date };
  return mode === 'start' ? { ...item, start: date } : { ...item, end: date };
}

export function useShapeDrag(window: TimelineWindow, dir: 'ltr' | 'rtl', commit: DragCommit) {
  const [drag, setDrag] = useState<ShapeDrag | null>(null);
  const current = useRef<{ drag: ShapeDrag; line: TaskLine } | null>(null);
  const suppressClick = useRef(false);

  const abandon = useCallback(() => {
    current.current = null;
    setDrag(null);
  }, []);

  useEffect(() => {
    if (drag === null) return undefined;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') abandon();
    };
    globalThis.addEventListener('keydown', onKey, true);
    globalThis.addEventListener('blur', abandon);
    return () => {
      globalThis.removeEventListener('keydown', onKey, true);
      globalThis.removeEventListener('blur', abandon);
    };
  }, [drag, abandon]);

  const down = useCallback((line: TaskLine, readonly: boolean) => (e: PointerEvent<HTMLButtonElement>) => {
    if (e.button !== 0 || readonly) return;
    const rect = e.currentTarget.getBoundingClientRect();
    const edge = e.pointerType === 'touch' ? null : edgeAt(e.clientX - rect.left, rect.width, dir, line.item.kind === 'bar');
    const box = e.currentTarget.closest('.tl-canvas')?.getBoundingClientRect() ?? { left: 0, right: 0 };
    const next: ShapeDrag = { taskId: line.id, mode: edge ?? 'move', startX: e.clientX, canvas: { left: box.left, right: box.right }, days: 0, item: line.item };
    current.current = { drag: next, line };
    e.currentTarget.setPointerCapture?.(e.pointerId);
    setDrag(next);
  }, [dir]);

  const move = useCallback((e: PointerEvent<HTMLButtonElement>) => {
    const held = current.current;
    if (held === null) return;
    const { drag: d, line } = held;
    const days = d.mode === 'move'
      ? dragDays(fromStartEdge(d.startX, d.canvas, dir), fromStartEdge(e.clientX, d.canvas, dir), window.pxPerDay, window.zoom)
      : resizeDays(e.clientX - d.startX, window.pxPerDay, window.zoom, dir);
    if (days === d.days) return;
    const next = { ...d, days, item: previewOf(line, d.mode, days) };
    current.current = { drag: next, line };
    setDrag(next);
  }, [window.pxPerDay, window.zoom, dir]);

  const up = useCallback(() => {
    const held = current.current;
    abandon();
    if (held === null) return;
    const { drag: d, line } = held;
    if (d.mode !== 'move' || d.days !== 0) suppressClick.current = true;
    if (d.mode === 'move') {
      if (d.days !== 0) void commit.move(line, d.days);
      return;
    }
    const date = d.mode === 'start' ? d.item.start : d.item.end;
    const before = d.mode === 'start' ? line.item.start : line.item.end;
    if (date !== before) void commit.resize(line, d.mode, date);
  }, [abandon, commit]);

  /** True once for the click that ends a drag or resize, which must not open the task. */
  const takeClick = useCallback(() => {
    const was = suppressClick.current;
    suppressClick.current = false;
    return was;
  }, []);

  return { drag, down, move, up, cancel: abandon, takeClick };
}
