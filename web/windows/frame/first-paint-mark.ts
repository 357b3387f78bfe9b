// User-timing marks of a window's first content, for profilers and the
// window-open benchmark to read from the window's timeline: when it was
// rendered, when a page hidden then was shown, and its first two frames.
import { useLayoutEffect, useRef } from 'react';

export type PaintMarks = { readonly rendered: string; readonly shown: string; readonly frame: string; readonly painted: string };

/** The marks a task window leaves as its editor first renders and paints. */
export const TASK_WINDOW_MARKS: PaintMarks = {
  rendered: 'nivora:task-window-rendered',
  shown: 'nivora:task-window-shown',
  frame: 'nivora:task-window-frame',
  painted: 'nivora:task-window-painted',
};

/** Marks once, from the first render where `ready` holds to the frame after its paint. */
export function useFirstPaintMark(marks: PaintMarks, ready: boolean): void {
  const marked = useRef(false);
  // A layout effect runs before that render's paint, so the second frame callback comes right after it.
  useLayoutEffect(() => {
    if (!ready || marked.current) return;
    marked.current = true;
    // A page rendered while hidden waits for its reveal: the shown mark tells that wait from the frames after it.
    performance.mark(marks.rendered, { detail: document.visibilityState });
    if (document.visibilityState === 'hidden') {
      const onShown = () => {
        document.removeEventListener('visibilitychange', onShown);
        performance.mark(marks.shown);
      };
      document.addEventListener('visibilitychange', onShown);
    }
    requestAnimationFrame(() => {
      performance.mark(marks.frame);
      requestAnimationFrame(() => performance.mark(marks.painted));
    });
  }, [marks, ready]);
}
