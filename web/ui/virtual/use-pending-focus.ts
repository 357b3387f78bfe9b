// Focus for an element that may not be rendered yet: a windowed list renders
// the row once it becomes the active one, and focus follows after that render.
import { useCallback, useLayoutEffect, useRef } from 'react';

/** Focuses the element with the id now, or after the render that brings it. */
export function usePendingFocus(): (id: string) => void {
  const pending = useRef<string | null>(null);
  useLayoutEffect(() => {
    const id = pending.current;
    if (id === null) return;
    const element = document.getElementById(id);
    if (!element) return;
    pending.current = null;
    element.focus();
  });
  return useCallback((id: string) => {
    const element = document.getElementById(id);
    if (element) {
      pending.current = null;
      element.focus();
    } else pending.current = id;
  }, []);
}
