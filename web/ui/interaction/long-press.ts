// Long press for touch and pen: a held pointer acts, and the click that follows is swallowed.
import { useEffect, useMemo, useRef, type MouseEvent, type PointerEvent } from 'react';
import { K } from '../../core/k';

export type LongPressAt = {
  readonly x: number;
  readonly y: number;
  readonly pointerId: number;
  readonly target: EventTarget;
};

export type LongPressOptions = {
  readonly onLongPress: (at: LongPressAt) => void;
  readonly ms?: number;
  readonly pointerTypes?: readonly string[];
  readonly disabled?: boolean;
  readonly suppressReleaseOutside?: boolean;
};

const slopPx = 4;

type Press = { x: number; y: number; pointerId: number; timer: ReturnType<typeof setTimeout> | null; done: boolean };

/** Swallows the next click of one pointer anywhere in the document, until the next press. */
function guardNextClick(doc: Document, pointerId: number): () => void {
  let releaseTimer: ReturnType<typeof setTimeout> | null = null;
  const end = () => {
    if (releaseTimer !== null) clearTimeout(releaseTimer);
    doc.removeEventListener('click', onClick, true);
    doc.removeEventListener('pointerdown', end, true);
    doc.removeEventListener('pointerup', onUp, true);
  };
  const onClick = (e: Event) => {
    const id = (e as Partial<globalThis.PointerEvent>).pointerId;
    // Clicks without a real pointer id (synthetic, or an engine that sends none) count as this pointer's.
    if (id !== undefined && id > 0 && id !== pointerId) return;
    e.preventDefault();
    e.stopPropagation();
    end();
  };
  const onUp = (e: Event) => {
    if ((e as globalThis.PointerEvent).pointerId !== pointerId) return;
    if (releaseTimer === null) releaseTimer = setTimeout(end, K.longPressMs);
  };
  doc.addEventListener('click', onClick, true);
  doc.addEventListener('pointerdown', end, true);
  doc.addEventListener('pointerup', onUp, true);
  return end;
}

export function useLongPress(options: LongPressOptions) {
  const latest = useRef(options);
  latest.current = options;
  const press = useRef<Press | null>(null);
  const endGuard = useRef<(() => void) | null>(null);

  useEffect(() => () => {
    if (press.current?.timer) clearTimeout(press.current.timer);
    endGuard.current?.();
  }, []);

  return useMemo(() => {
    const stopTimer = () => {
      const p = press.current;
      if (p?.timer) {
        clearTimeout(p.timer);
        p.timer = null;
      }
    };
    return {
      onPointerDown: (e: PointerEvent<HTMLElement>) => {
        stopTimer();
        press.current = null;
        const o = latest.current;
        if (o.disabled || !(o.pointerTypes ?? ['touch', 'pen']).includes(e.pointerType)) return;
        const at: LongPressAt = { x: e.clientX, y: e.clientY, pointerId: e.pointerId, target: e.target };
        const doc = e.currentTarget.ownerDocument;
        const p: Press = { x: e.clientX, y: e.clientY, pointerId: e.pointerId, timer: null, done: false };
        p.timer = setTimeout(() => {
          p.timer = null;
          p.done = true;
          if (latest.current.suppressReleaseOutside) {
            endGuard.current?.();
            endGuard.current = guardNextClick(doc, at.pointerId);
          }
          latest.current.onLongPress(at);
        }, o.ms ?? K.longPressMs);
        press.current = p;
      },
      onPointerMove: (e: PointerEvent<HTMLElement>) => {
        const p = press.current;
        if (!p?.timer || e.pointerId !== p.pointerId) return;
        if (Math.hypot(e.clientX - p.x, e.clientY - p.y) > slopPx) stopTimer();
      },
      onPointerUp: stopTimer,
      onPointerLeave: stopTimer,
      onPointerCancel: stopTimer,
      onClickCapture: (e: MouseEvent<HTMLElement>) => {
        if (!press.current?.done) return;
        press.current = null;
        e.preventDefault();
        e.stopPropagation();
      },
      onContextMenu: (e: MouseEvent<HTMLElement>) => {
        const p = press.current;
        if (p && (p.timer !== null || p.done)) e.preventDefault();
      },
    };
  }, []);
}
