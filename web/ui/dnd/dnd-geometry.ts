// Edge auto-scroll while dragging, keeping a keyboard target in view, and
// the release rule of a sheet dragged down.
import { K } from '../../core/k';

const maxSpeed = 16;

/**
 * Pixels to scroll per frame for a pointer at `at` along a scroller running
 * from `start` to `end`: negative toward the start edge, 0 away from both edges.
 */
export function autoScrollSpeed(at: number, start: number, end: number, edgePx: number = K.dragEdgePx): number {
  if (at < start || at > end || edgePx <= 0) return 0;
  const r = Math.max(0, at - start);
  const i = Math.max(0, end - at);
  if (r < edgePx && r <= i) return -maxSpeed * (1 - r / edgePx);
  if (i < edgePx) return maxSpeed * (1 - i / edgePx);
  return 0;
}

type Span = { readonly top: number; readonly bottom: number };

/** How far to scroll so the element stands at least `edgePx` inside the scroller. */
export function scrollIntoViewDelta(element: Span, scroller: Span, edgePx: number = K.dragEdgePx): number {
  if (element.top < scroller.top + edgePx) return element.top - (scroller.top + edgePx);
  if (element.bottom > scroller.bottom - edgePx) return element.bottom - (scroller.bottom - edgePx);
  return 0;
}

/** How far below the pointer a dragged image starts. */
const dragImageDropPx = 16;

/**
 * Where the pointer holds a drag image taken from `image`: at the grab's
 * column, but above the image's top edge, so the image trails below the
 * pointer and leaves the insertion line at the target's edges in sight.
 */
export function dragImageHotspot(pointerX: number, image: { readonly left: number }): { readonly x: number; readonly y: number } {
  return { x: pointerX - image.left, y: -dragImageDropPx };
}

export type SheetRelease = {
  readonly distance: number;
  readonly previous: number;
  /** Milliseconds between the last two moves. */
  readonly elapsed: number;
  readonly height: number;
};

/** Whether a released sheet goes away: dragged far enough, or flung. */
export function sheetDismissed({ distance, previous, elapsed, height }: SheetRelease): boolean {
  const speed = elapsed > 0 ? (distance - previous) / elapsed : 0;
  return distance > 0 && (distance > K.sheetDismissRatio * height || speed > K.sheetFlingPxPerMs);
}
