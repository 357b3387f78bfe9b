// Measuring rendered rows: rows with their own height are watched for
// resizes, the others fill the height cache of their kind once.
import { useCallback, useLayoutEffect, useMemo, useRef, type RefObject } from 'react';
import type { HeightCaches } from './row-heights';
import { hasRowHeight, type WindowResult } from './virtual-window';

export type RowMeasure = {
  readonly caches: HeightCaches;
  readonly scrollRef: RefObject<HTMLElement | null>;
  readonly keyOf: (kind: string) => string;
  readonly bumpHeights: () => void;
  /** The latest render's values, read by handlers outside render. */
  readonly latest: { readonly current: { windowed: boolean; kindOf: (index: number) => string; heightOf: (index: number) => number; current: WindowResult } };
};

export function useRowMeasure({ caches, scrollRef, keyOf, bumpHeights, latest }: RowMeasure): (index: number, element: HTMLElement | null) => void {
  const measureRow = useCallback((index: number, element: HTMLElement) => {
    const height = element.getBoundingClientRect().height;
    const before = latest.current.heightOf(index);
    if (caches.byRow.get(index) === height) return;
    caches.byRow.set(index, height);
    // A row above the viewport that changes height would push the visible rows.
    const scroller = scrollRef.current;
    if (scroller && index < latest.current.current.firstVisible && height !== before) scroller.scrollTop += height - before;
    bumpHeights();
  }, [caches, scrollRef, bumpHeights, latest]);

  // Watched per-row elements both ways, so the rows' own attributes stay untouched.
  const watched = useRef(new Map<number, HTMLElement>());
  const indexOf = useRef(new WeakMap<Element, number>());
  const rowObserver = useMemo(() => (typeof ResizeObserver === 'undefined' ? null : new ResizeObserver((entries) => {
    for (const entry of entries) {
      const index = indexOf.current.get(entry.target);
      if (index !== undefined && watched.current.get(index) === entry.target) measureRow(index, entry.target as HTMLElement);
    }
  })), [measureRow]);
  useLayoutEffect(() => () => rowObserver?.disconnect(), [rowObserver]);

  return useCallback((index: number, element: HTMLElement | null) => {
    if (!latest.current.windowed) return;
    const kind = latest.current.kindOf(index);
    if (!element) {
      const previous = watched.current.get(index);
      if (previous) rowObserver?.unobserve(previous);
      watched.current.delete(index);
      return;
    }
    if (hasRowHeight(kind)) {
      indexOf.current.set(element, index);
      watched.current.set(index, element);
      rowObserver?.observe(element);
      measureRow(index, element);
      return;
    }
    const key = keyOf(kind);
    if (caches.byKind.has(key)) return;
    const height = element.getBoundingClientRect().height;
    if (height > 0) {
      caches.byKind.set(key, height);
      bumpHeights();
    }
  }, [caches, keyOf, measureRow, rowObserver, bumpHeights, latest]);
}
