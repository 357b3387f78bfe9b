// The browser's drag and drop and the touch long press drive a lifted drag:
// the drop spot under the pointer, the drag image, the copy or move effect.
import type { DragEvent as ReactDragEvent, PointerEvent } from 'react';
import { K } from '../../core/k';
import { dragEffectFacts, pointerCandidate, wantsCopy, type DropCandidate } from './dnd-core';
import { dragImageHotspot } from './dnd-geometry';
import { dispatchDrag, dragItemType, liftDrag, optionsOf, overDrag, type DragEngine, type Touch } from './drag-engine';

const touchSlopPx = 4;

function candidateAt(g: DragEngine, id: string, whole: boolean, el: HTMLElement, clientY: number): DropCandidate | null {
  const s = g.stateRef.current;
  if (s.status !== 'lifted') return null;
  const rect = el.getBoundingClientRect();
  const o = optionsOf(g);
  return pointerCandidate(o.layout, s.source, { target: id, offset: clientY - rect.top, height: rect.height, whole }, o.canDrop);
}

export function onDragStart(g: DragEngine, id: string, e: ReactDragEvent<HTMLElement>): void {
  const opts = optionsOf(g);
  if (opts.disabled || g.stateRef.current.status === 'lifted' || opts.canDrag?.(id)) {
    e.preventDefault();
    return;
  }
  const dt = e.dataTransfer;
  dt.effectAllowed = 'copyMove';
  dt.setData(dragItemType, id);
  // The grip itself is the image when the caller names none.
  const image = opts.dragImageOf?.(id, e.currentTarget) ?? e.currentTarget;
  if (image === 'transparent') {
    const canvas = e.currentTarget.ownerDocument.createElement('canvas');
    canvas.width = 1;
    canvas.height = 1;
    dt.setDragImage(canvas, 0, 0);
  } else {
    const at = dragImageHotspot(e.clientX, image.getBoundingClientRect());
    dt.setDragImage(image, at.x, at.y);
  }
  liftDrag(g, id, 'pointer', true);
}

export function onTargetDragOver(g: DragEngine, id: string, whole: boolean, e: ReactDragEvent<HTMLElement>): void {
  const s = g.stateRef.current;
  if (s.status !== 'lifted' || s.driver !== 'pointer') return;
  e.preventDefault();
  const candidate = candidateAt(g, id, whole, e.currentTarget, e.clientY);
  e.dataTransfer.dropEffect = !candidate?.valid ? 'none' : wantsCopy(dragEffectFacts(e)) ? 'copy' : 'move';
  overDrag(g, candidate);
  g.autoScroll.update(e.clientX, e.clientY);
}

export function onTargetDragLeave(g: DragEngine, id: string, e: ReactDragEvent<HTMLElement>): void {
  const s = g.stateRef.current;
  if (s.status !== 'lifted' || s.over?.target !== id) return;
  // Leaving the window (no related element) keeps it; the drag's end settles that.
  const to = e.relatedTarget;
  if (!(to instanceof Node) || e.currentTarget.contains(to)) return;
  overDrag(g, null);
}

export function onTargetDrop(g: DragEngine, e: ReactDragEvent<HTMLElement>): void {
  const s = g.stateRef.current;
  if (s.status !== 'lifted' || s.driver !== 'pointer') return;
  e.preventDefault();
  dispatchDrag(g, { type: 'drop' }, wantsCopy(dragEffectFacts(e)));
}

function touchTargetAt(g: DragEngine, x: number, y: number): { id: string; whole: boolean; el: HTMLElement } | null {
  let node: Element | null = g.docRef.current.elementFromPoint?.(x, y) ?? null;
  while (node) {
    for (const [id, entry] of g.elements.current) if (entry.el === node) return { id, ...entry };
    node = node.parentElement;
  }
  return null;
}

export function onGripPointerDown(g: DragEngine, id: string, e: PointerEvent<HTMLElement>): void {
  if (e.pointerType !== 'touch' || g.stateRef.current.status === 'lifted') return;
  const grip = e.currentTarget;
  const t: Touch = { id, pointerId: e.pointerId, x: e.clientX, y: e.clientY, timer: null };
  t.timer = setTimeout(() => {
    t.timer = null;
    if (liftDrag(g, id, 'touch')) grip.setPointerCapture?.(t.pointerId);
  }, optionsOf(g).longPressMs ?? K.gripLongPressMs);
  g.touch.current = t;
}

export function onGripPointerMove(g: DragEngine, e: PointerEvent<HTMLElement>): void {
  const t = g.touch.current;
  if (!t || e.pointerId !== t.pointerId) return;
  if (t.timer) {
    if (Math.hypot(e.clientX - t.x, e.clientY - t.y) > touchSlopPx) {
      clearTimeout(t.timer);
      g.touch.current = null;
    }
    return;
  }
  const s = g.stateRef.current;
  if (s.status !== 'lifted' || s.driver !== 'touch') return;
  const hit = touchTargetAt(g, e.clientX, e.clientY);
  overDrag(g, hit ? candidateAt(g, hit.id, hit.whole, hit.el, e.clientY) : null);
  g.autoScroll.update(e.clientX, e.clientY);
}

export function onGripPointerEnd(g: DragEngine, e: PointerEvent<HTMLElement>, how: 'drop' | 'cancel'): void {
  const t = g.touch.current;
  if (!t || e.pointerId !== t.pointerId) return;
  if (t.timer) clearTimeout(t.timer);
  g.touch.current = null;
  const s = g.stateRef.current;
  if (s.status === 'lifted' && s.driver === 'touch') dispatchDrag(g, { type: how });
}
