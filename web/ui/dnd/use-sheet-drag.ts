// Drag a sheet down by its handle or header to dismiss it.
import { useMemo, useRef, useState, type PointerEvent, type RefObject } from 'react';
import type { DismissReason } from '../overlay/overlay-stack';
import { applyStyleHook } from '../overlay/style-hooks';
import { sheetDismissed } from './dnd-geometry';

export type SheetDragOptions = {
  readonly sheetRef: RefObject<HTMLElement | null>;
  /** Alert, busy and closed sheets pass true. */
  readonly disabled?: boolean;
  readonly onDismiss: (reason: DismissReason) => void;
  /** Milliseconds for the release speed; the event clock by default. */
  readonly now?: () => number;
};

// Presses on controls inside the handle or header keep their own meaning.
const interactive = 'button, a[href], input, select, textarea, [role="button"], [role="menuitem"], [contenteditable="true"]';

type Sample = { readonly distance: number; readonly at: number };
type Drag = { readonly pointerId: number; readonly startY: number; samples: Sample[] };

export function useSheetDrag(options: SheetDragOptions) {
  const latest = useRef(options);
  latest.current = options;
  const drag = useRef<Drag | null>(null);
  const [dragging, setDragging] = useState(false);

  const handlers = useMemo(() => {
    const now = () => latest.current.now?.() ?? performance.now();
    const setOffset = (value: number | '') => {
      const sheet = latest.current.sheetRef.current;
      if (sheet) applyStyleHook(sheet, 'sheet-drag', [value]);
    };
    const end = () => {
      drag.current = null;
      setDragging(false);
      setOffset('');
    };
    return {
      onPointerDown: (e: PointerEvent<HTMLElement>) => {
        if (latest.current.disabled || e.button !== 0) return;
        const hit = e.target instanceof Element ? e.target.closest(interactive) : null;
        if (hit && e.currentTarget.contains(hit)) return;
        e.currentTarget.setPointerCapture?.(e.pointerId);
        drag.current = { pointerId: e.pointerId, startY: e.clientY, samples: [{ distance: 0, at: now() }] };
        setDragging(true);
      },
      onPointerMove: (e: PointerEvent<HTMLElement>) => {
        const d = drag.current;
        if (!d || e.pointerId !== d.pointerId) return;
        const distance = Math.max(0, e.clientY - d.startY);
        d.samples = [...d.samples.slice(-1), { distance, at: now() }];
        setOffset(distance);
      },
      onPointerUp: (e: PointerEvent<HTMLElement>) => {
        const d = drag.current;
        if (!d || e.pointerId !== d.pointerId) return;
        const last = d.samples.at(-1) ?? { distance: 0, at: 0 };
        const previous = d.samples.length > 1 ? d.samples[0] ?? last : last;
        const height = latest.current.sheetRef.current?.getBoundingClientRect().height ?? 0;
        end();
        const dismiss = sheetDismissed({
          distance: last.distance, previous: previous.distance, elapsed: last.at - previous.at, height,
        });
        if (dismiss) latest.current.onDismiss('swipe');
      },
      onPointerCancel: (e: PointerEvent<HTMLElement>) => {
        if (drag.current && e.pointerId === drag.current.pointerId) end();
      },
    };
  }, []);

  return { dragging, handleProps: handlers };
}
