// The capture window's height follows its content: the frame around the
// body's children, plus an open popover, never past the screen's bottom
// unless the form itself needs it.
import { useEffect, type RefObject } from 'react';

type ScreenLike = { readonly availHeight: number; readonly availTop?: number };
type WindowLike = { readonly innerHeight: number; readonly screenY?: number; readonly screen?: ScreenLike };

const px = (value: string): number => {
  const n = Number.parseFloat(value);
  return Number.isFinite(n) ? n : 0;
};

/** The window height (CSS pixels) that shows the frame's content whole. */
export function fitCaptureHeight(frame: HTMLElement, body: HTMLElement, win: WindowLike = window): number {
  const style = getComputedStyle(body);
  const kids = [...body.children] as HTMLElement[];
  const gap = px(style.rowGap);
  const content = px(style.paddingTop) + px(style.paddingBottom)
    + kids.reduce((sum, kid) => sum + kid.offsetHeight, 0) + gap * Math.max(0, kids.length - 1);
  const base = Math.ceil(frame.offsetHeight - body.offsetHeight + content);
  const root = frame.closest('#root') ?? frame.parentElement;
  const pop = root?.querySelector<HTMLElement>('.popover:not(.is-leaving) > *');
  const total = pop ? base + pop.scrollHeight : base;
  const screen = win.screen;
  if (!screen || screen.availHeight <= win.innerHeight) return total;
  const room = screen.availHeight - Math.max(0, (win.screenY ?? 0) - (screen.availTop ?? 0));
  return Math.min(total, Math.max(base, Math.floor(room)));
}

export type HeightSink = { fitHeight(req: { height: number }): Promise<void> };

/** Measures on start and on every size or tree change; sends changed heights only. */
export function useCaptureHeight(bodyRef: RefObject<HTMLElement | null>, sink: HeightSink | undefined): void {
  useEffect(() => {
    const body = bodyRef.current;
    const frame = body?.parentElement;
    if (!body || !frame || !sink) return;
    let last = 0;
    const measure = () => {
      const height = fitCaptureHeight(frame, body);
      if (height <= 0 || height === last) return;
      last = height;
      sink.fitHeight({ height }).catch((error: unknown) => {
        last = 0;
        console.error('[capture] the capture window could not be fitted', error);
      });
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const root = frame.closest('#root') ?? frame.parentElement ?? frame;
    const sizes = new ResizeObserver(measure);
    const watch = () => {
      sizes.disconnect();
      for (const kid of body.children) sizes.observe(kid);
      for (const pop of root.querySelectorAll('.popover > *')) sizes.observe(pop);
    };
    watch();
    const tree = new MutationObserver(() => {
      watch();
      measure();
    });
    tree.observe(root, { childList: true, subtree: true });
    return () => {
      sizes.disconnect();
      tree.disconnect();
    };
  }, [bodyRef, sink]);
}
