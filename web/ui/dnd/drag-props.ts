// The props a view spreads on a drag grip and on a drop target, wired to the engine's drivers.
import type { DragEvent as ReactDragEvent, KeyboardEvent, MouseEvent, PointerEvent } from 'react';
import type { DragState } from './dnd-core';
import { cancelDrag, type DragEngine } from './drag-engine';
import { onGripKeyDown } from './drag-keyboard-driver';
import { onDragStart, onGripPointerDown, onGripPointerEnd, onGripPointerMove, onTargetDragLeave, onTargetDragOver, onTargetDrop } from './drag-pointer-driver';

type Lifted = Extract<DragState, { status: 'lifted' }>;

export function gripPropsOf(g: DragEngine, id: string, lifted: Lifted | null, draggable: boolean) {
  return {
    draggable,
    'aria-pressed': lifted?.source === id,
    onDragStart: (e: ReactDragEvent<HTMLElement>) => onDragStart(g, id, e),
    onDragEnd: () => {
      const s = g.stateRef.current;
      if (s.status === 'lifted' && s.driver === 'pointer') cancelDrag(g);
    },
    onKeyDown: (e: KeyboardEvent<HTMLElement>) => onGripKeyDown(g, id, e),
    onBlur: () => {
      const s = g.stateRef.current;
      if (s.status === 'lifted' && s.driver === 'keyboard' && s.source === id) cancelDrag(g);
    },
    onPointerDown: (e: PointerEvent<HTMLElement>) => onGripPointerDown(g, id, e),
    onPointerMove: (e: PointerEvent<HTMLElement>) => onGripPointerMove(g, e),
    onPointerUp: (e: PointerEvent<HTMLElement>) => onGripPointerEnd(g, e, 'drop'),
    onPointerCancel: (e: PointerEvent<HTMLElement>) => onGripPointerEnd(g, e, 'cancel'),
    onContextMenu: (e: MouseEvent<HTMLElement>) => {
      if (g.touch.current || g.stateRef.current.status === 'lifted') e.preventDefault();
    },
  };
}

export function targetPropsOf(g: DragEngine, id: string, whole: boolean) {
  return {
    ref: (el: HTMLElement | null) => {
      if (el) {
        g.elements.current.set(id, { el, whole });
        g.docRef.current = el.ownerDocument;
      } else if (g.elements.current.get(id)) {
        g.elements.current.delete(id);
      }
    },
    onDragOver: (e: ReactDragEvent<HTMLElement>) => onTargetDragOver(g, id, whole, e),
    onDragLeave: (e: ReactDragEvent<HTMLElement>) => onTargetDragLeave(g, id, e),
    onDrop: (e: ReactDragEvent<HTMLElement>) => onTargetDrop(g, e),
  };
}
