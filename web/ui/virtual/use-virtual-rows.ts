// Windowed rendering of long lists: follows the scroller, measures rows as they
// render and hands the view the ranges and spacers the window core computed.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type RefObject } from 'react';
import { K } from '../../core/k';
import { protoStyle } from '../style/proto-style';
import { createHeightCaches, environmentKey, rowHeightsOf } from './row-heights';
import {
  buildOffsets, computeWindow, hasRowHeight, sameSegments, setPositions, type Segment, type Spacer, type WindowResult,
} from './virtual-window';

export type VirtualRowsOptions = {
  readonly kindOf: (index: number) => string;
  readonly levelOf?: (index: number) => number;
  readonly threshold?: number;
  readonly overscan?: number;
  /** Rows the window grows by at a time (see `computeWindow`); 1 by default. */
  readonly block?: number;
  readonly scrollRef: RefObject<HTMLElement | null>;
  readonly originRef?: RefObject<HTMLElement | null>;
  readonly gap?: number;
  readonly pinned?: readonly number[];
  readonly section?: boolean;
  /** Runs a callback on the next animation frame and returns its cancel; tests pass their own. */
  readonly requestFrame?: (callback: () => void) => () => void;
};

export type RowAria = { readonly 'aria-setsize': number; readonly 'aria-posinset': number };

export type VirtualWindow = {
  readonly windowed: boolean;
  readonly segments: readonly Segment[];
  readonly spacers: readonly Spacer[];
  readonly setsize: number;
  readonly posinset: (index: number) => number;
  readonly setsizeOf: (index: number) => number;
  readonly ariaOf: (index: number) => RowAria | undefined;
  readonly offsetOf: (index: number) => number;
  readonly heightOf: (index: number) => number;
  readonly measure: (index: number, element: HTMLElement | null) => void;
  readonly scrollToIndex: (index: number) => void;
};

/** The inline style of a spacer standing for rows that are not rendered. */
export const spacerStyle = (px: number): CSSProperties => protoStyle('virt-spacer', [Math.max(0, px)]);

const animationFrame = (callback: () => void) => {
  const id = requestAnimationFrame(callback);
  return () => cancelAnimationFrame(id);
};

type Metrics = { top: number; visible: number; below: number; origin: number };

function readMetrics(scroller: HTMLElement, origin: HTMLElement | null | undefined): Metrics {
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

const rowGapOf = (element: HTMLElement | null | undefined): number => {
  if (!element) return 0;
  const gap = Number.parseFloat(getComputedStyle(element).rowGap);
  return Number.isFinite(gap) ? gap : 0;
};

export function useVirtualRows(count: number, options: VirtualRowsOptions): VirtualWindow {
  const { kindOf, levelOf, scrollRef, originRef, pinned, section, block } = options;
  const threshold = options.threshold ?? K.virtThreshold;
  const overscan = options.overscan ?? K.virtOverscan;
  const windowed = count > threshold;
  const [, setTick] = useState(0);
  const [heightsVersion, setHeightsVersion] = useState(0);
  const [envVersion, setEnvVersion] = useState(0);
  const [measuredGap, setMeasuredGap] = useState(0);
  const caches = useRef(createHeightCaches()).current;
  const metrics = useRef<Metrics>({ top: 0, visible: 0, below: 0, origin: 0 });
  const gap = options.gap ?? (windowed ? measuredGap : 0);

  const keyOf = useCallback(
    (kind: string) => environmentKey(kind, document.documentElement, scrollRef.current),
    [scrollRef],
  );
  const heightOf = useMemo(
    () => rowHeightsOf(count, kindOf, keyOf, caches),
    // The versions stand for the caches and root attributes the heights read.
    [count, kindOf, keyOf, caches, heightsVersion, envVersion],
  );
  const offsets = useMemo(() => buildOffsets(count, heightOf, gap), [count, heightOf, gap]);
  const positions = useMemo(() => (windowed ? setPositions(count, kindOf, levelOf) : null), [windowed, count, kindOf, levelOf]);

  const windowAt = (m: Metrics): WindowResult =>
    computeWindow({ count, offsets, gap, kindOf, overscan, block, pinned, section, top: m.top, visible: m.visible, below: m.below });
  const current: WindowResult = windowed
    ? windowAt(metrics.current)
    : { segments: count > 0 ? [{ from: 0, to: count - 1 }] : [], spacers: [], firstVisible: 0 };

  // Handlers outside render read the latest values through one ref.
  const latest = useRef({ windowed, kindOf, heightOf, current, windowAt });
  latest.current = { windowed, kindOf, heightOf, current, windowAt };

  const update = useCallback(() => {
    const scroller = scrollRef.current;
    if (!scroller || !latest.current.windowed) return;
    metrics.current = readMetrics(scroller, originRef?.current);
    const next = latest.current.windowAt(metrics.current);
    // Same segments: nothing to render, only the first visible row moved.
    if (sameSegments(next.segments, latest.current.current.segments)) {
      latest.current.current = { ...latest.current.current, firstVisible: next.firstVisible };
    } else {
      setTick((t) => t + 1);
    }
  }, [scrollRef, originRef]);

  const clearCaches = useCallback(() => {
    caches.byKind.clear();
    caches.byRow.clear();
    setHeightsVersion((v) => v + 1);
  }, [caches]);

  useLayoutEffect(() => {
    if (windowed && options.gap === undefined) setMeasuredGap(rowGapOf(originRef?.current ?? scrollRef.current));
  }, [windowed, options.gap, originRef, scrollRef, envVersion]);

  useLayoutEffect(update, [update, offsets]);

  const requestFrame = options.requestFrame ?? animationFrame;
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
    const root = new MutationObserver(() => setEnvVersion((v) => v + 1));
    root.observe(document.documentElement, { attributes: true, attributeFilter: ['data-density', 'data-platform', 'lang'] });
    return () => {
      cancel?.();
      scroller.removeEventListener('scroll', onScroll);
      document.fonts?.removeEventListener('loadingdone', onFonts);
      resize?.disconnect();
      root.disconnect();
    };
  }, [windowed, scrollRef, requestFrame, update, clearCaches]);

  const measureRow = useCallback((index: number, element: HTMLElement) => {
    const height = element.getBoundingClientRect().height;
    const before = latest.current.heightOf(index);
    if (caches.byRow.get(index) === height) return;
    caches.byRow.set(index, height);
    // A row above the viewport that changes height would push the visible rows.
    const scroller = scrollRef.current;
    if (scroller && index < latest.current.current.firstVisible && height !== before) scroller.scrollTop += height - before;
    setHeightsVersion((v) => v + 1);
  }, [caches, scrollRef]);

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

  const measure = useCallback((index: number, element: HTMLElement | null) => {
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
      setHeightsVersion((v) => v + 1);
    }
  }, [caches, keyOf, measureRow, rowObserver]);

  const scrollToIndex = useCallback((index: number) => {
    const scroller = scrollRef.current;
    if (!scroller || index < 0 || index >= count) return;
    const top = readMetrics(scroller, originRef?.current).origin + offsets[index];
    const bottom = top + heightOf(index);
    if (top < scroller.scrollTop) scroller.scrollTop = top;
    else if (bottom > scroller.scrollTop + scroller.clientHeight) scroller.scrollTop = bottom - scroller.clientHeight;
    update();
  }, [scrollRef, originRef, count, offsets, heightOf, update]);

  return {
    windowed,
    segments: current.segments,
    spacers: current.spacers,
    setsize: positions ? positions.setsize : count,
    posinset: (i) => (positions ? positions.posinset[i] ?? 0 : i + 1),
    setsizeOf: (i) => (positions ? positions.setsizeOf[i] ?? 0 : count),
    ariaOf: (i) => {
      const pos = positions?.posinset[i] ?? 0;
      return positions && pos > 0 ? { 'aria-setsize': positions.setsizeOf[i], 'aria-posinset': pos } : undefined;
    },
    offsetOf: (i) => offsets[Math.max(0, Math.min(count, i))],
    heightOf,
    measure,
    scrollToIndex,
  };
}
