// A user-timing mark at the frame after a window's content first painted, for
// profilers and the window-open benchmark to read from the window's timeline.
import { useLayoutEffect, useRef } from 'react';

/** The mark a task window leaves once its editor painted. */
export const TASK_WINDOW_PAINTED = 'nivora:task-window-painted';

/** Marks `name` once, at the frame after the first render where `ready` holds. */
export function useFirstPaintMark(name: string, ready: boolean): void {
  const marked = useRef(false);
  // A layout effect runs before that render's paint, so the second frame callback comes right after it.
  useLayoutEffect(() => {
    if (!ready || marked.current) return;
    marked.current = true;
    requestAnimationFrame(() => requestAnimationFrame(() => performance.mark(name)));
  }, [name, ready]);
}
