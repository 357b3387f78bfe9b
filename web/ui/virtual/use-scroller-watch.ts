// What moves a windowed list: scrolling (once per frame), fonts loading and
// the scroller resizing (the cached heights go), and the root's density,
// platform and language attributes (the heights' environment changes).
import { useLayoutEffect, type RefObject } from 'react';

export type ScrollerWatch = {
  readonly windowed: boolean;
  readonly scrollRef: RefObject<HTMLElement | null>;
  readonly requestFrame: (callback: () => void) => () => void;
  readonly update: () => void;
  readonly clearCaches: () => void;
  readonly envChanged: () => void;
};

export function useScrollerWatch({ windowed, scrollRef, requestFrame, update, clearCaches, envChanged }: ScrollerWatch): void {
  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    if (!windowed || !scroller) return undefined;
    let cancel: (() => void) | null = null;
    const onScroll = () => {
      cancel ??= requestFrame(() => {
        cancel = null;
        update();
      });
    };
    scroller.addEventListener('scroll', onScroll, { passive: true });
    const onFonts = () => clearCaches();
    document.fonts?.addEventListener('loadingdone', onFonts);
    let size: string | null = null;
    const resize = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver((entries) => {
      const box = entries[entries.length - 1].contentRect;
      const next = `${box.width}x${box.height}`;
      // The first report is the size the caches were measured at.
      if (size !== null && size !== next) clearCaches();
      size = next;
    });
    resize?.observe(scroller);
    const root = new MutationObserver(() => envChanged());
    root.observe(document.documentElement, { attributes: true, attributeFilter: ['data-density', 'data-platform', 'lang'] });
    return () => {
      cancel?.();
      scroller.removeEventListener('scroll', onScroll);
      document.fonts?.removeEventListener('loadingdone', onFonts);
      resize?.disconnect();
      root.disconnect();
    };
  }, [windowed, scrollRef, requestFrame, update, clearCaches, envChanged]);
}
