// Finding what a coach bubble points at: the first selector, in order, whose
// element is on the page, not hidden, not inside a bubble and not disabled;
// the default anchors once the wait is over. While nothing is found nothing
// shows, and every change of the page looks again (once per frame).
import { useEffect, useLayoutEffect, useState } from 'react';
import { anchorWaitMs, defaultAnchors } from '../../app/tour/tour-tables';

export const ANCHOR_ID = 'onb-anchor-capture';

function usable(el: Element): el is HTMLElement {
  if (!(el instanceof HTMLElement) || !el.isConnected) return false;
  if (el.closest('[hidden], [aria-hidden="true"], .coach') !== null) return false;
  return !(el as HTMLButtonElement).disabled && el.getAttribute('aria-disabled') !== 'true';
}

export function findTourAnchor(doc: Document, selectors: readonly string[]): HTMLElement | null {
  for (const selector of selectors) {
    for (const el of doc.querySelectorAll(selector)) if (usable(el)) return el;
  }
  return null;
}

/** The element a bubble points at for `key` (a step or tip), or null while there is none. */
export function useTourAnchor(key: string | null, selectors: readonly string[]): HTMLElement | null {
  const [found, setFound] = useState<HTMLElement | null>(null);
  useEffect(() => {
    if (key === null) return undefined;
    let fallback = false;
    let frame = 0;
    const look = () => {
      frame = 0;
      const el = findTourAnchor(document, selectors) ?? (fallback ? findTourAnchor(document, defaultAnchors) : null);
      setFound((prev) => (prev === el ? prev : el));
    };
    const schedule = () => void (frame === 0 && (frame = requestAnimationFrame(look)));
    look();
    const timer = setTimeout(() => ((fallback = true), look()), anchorWaitMs);
    const observer = new MutationObserver(schedule);
    observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['hidden', 'aria-hidden', 'disabled'] });
    return () => {
      clearTimeout(timer);
      observer.disconnect();
      if (frame !== 0) cancelAnimationFrame(frame);
      setFound(null);
    };
    // The selectors belong to the key; a new array for the same key changes nothing.
  }, [key]);
  return found;
}

/** Lends the anchor the bubble's anchor id while it shows, and gives its own id back after. */
export function useLentAnchorId(el: HTMLElement | null): boolean {
  const [lent, setLent] = useState(false);
  useLayoutEffect(() => {
    if (!el) return undefined;
    const before = el.getAttribute('id');
    el.id = ANCHOR_ID;
    setLent(true);
    return () => {
      setLent(false);
      if (before === null) el.removeAttribute('id');
      else el.id = before;
    };
  }, [el]);
  return lent && el !== null;
}
