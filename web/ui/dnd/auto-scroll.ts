// Scrolls a drag's scroller by a speed on every animation frame until told to stop.
import { autoScrollSpeed } from './dnd-geometry';

export type AutoScroll = {
  /** Recomputes the speed for a pointer at client x, y. */
  readonly update: (x: number, y: number) => void;
  readonly stop: () => void;
};

export function createAutoScroll(
  scroller: () => HTMLElement | null,
  horizontal: () => boolean,
  edgePx: () => number,
  active: () => boolean,
): AutoScroll {
  let speed = 0;
  let frame: number | null = null;
  const stop = () => {
    speed = 0;
    if (frame !== null) cancelAnimationFrame(frame);
    frame = null;
  };
  const tick = () => {
    frame = null;
    const el = scroller();
    if (!el || speed === 0 || !active()) {
      stop();
      return;
    }
    if (horizontal()) el.scrollLeft += speed;
    else el.scrollTop += speed;
    frame = requestAnimationFrame(tick);
  };
  const update = (x: number, y: number) => {
    const el = scroller();
    if (!el) return;
    const r = el.getBoundingClientRect();
    speed = horizontal() ? autoScrollSpeed(x, r.left, r.right, edgePx()) : autoScrollSpeed(y, r.top, r.bottom, edgePx());
    if (speed === 0) stop();
    else if (frame === null) frame = requestAnimationFrame(tick);
  };
  return { update, stop };
}
