// Where the list sits in its scroller: the scrolled-past, visible and
// below-the-fold heights, and the gap the layout puts between rows.
export type Metrics = { top: number; visible: number; below: number; origin: number };

export function readMetrics(scroller: HTMLElement, origin: HTMLElement | null | undefined): Metrics {
  const o = origin
    ? origin.getBoundingClientRect().top - scroller.getBoundingClientRect().top - scroller.clientTop + scroller.scrollTop
    : 0;
  const { scrollTop, clientHeight } = scroller;
  return {
    origin: o,
    top: Math.max(0, scrollTop - o),
    visible: Math.max(0, clientHeight - Math.max(0, o - scrollTop)),
    below: Math.max(0, o - scrollTop - clientHeight),
  };
}

export const rowGapOf = (element: HTMLElement | null | undefined): number => {
  if (!element) return 0;
  const gap = Number.parseFloat(getComputedStyle(element).rowGap);
  return Number.isFinite(gap) ? gap : 0;
};

