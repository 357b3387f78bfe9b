// Windowed rendering of long lists: follows the scroller, measures rows as they
// render and hands the view the ranges and spacers the window core computed.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type RefObject } from 'react';
import { K } from '../../core/k';
import { protoStyle } from '../style/proto-style';
import { createHeightCaches, environmentKey, rowHeightsOf } from './row-heights';
import { readMetrics, rowGapOf, type Metrics } from './scroller-metrics';
import { useRowMeasure } from './use-row-measure';
import { useScrollerWatch } from './use-scroller-watch';
import { windowViewOf } from './window-view';
import {
  buildOffsets, computeWindow, sameSegments, setPositions, type WindowResult,
} from './virtual-window';
import type { VirtualWindow } from './virtual-rows-types';
export type { RowAria, VirtualWindow } from './virtual-rows-types';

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

/** The inline style of a spacer standing for rows that are not rendered. */
export const spacerStyle = (px: number): CSSProperties => protoStyle('virt-spacer', [Math.max(0, px)]);

const animationFrame = (callback: () => void) => {
  const id = requestAnimationFrame(callback);
  return () => cancelAnimationFrame(id);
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

  const bumpHeights = useCallback(() => setHeightsVersion((v) => v + 1), []);
  const envChanged = useCallback(() => setEnvVersion((v) => v + 1), []);
  const clearCaches = useCallback(() => {
    caches.byKind.clear();
    caches.byRow.clear();
    bumpHeights();
  }, [caches, bumpHeights]);

  useLayoutEffect(() => {
    if (windowed && options.gap === undefined) setMeasuredGap(rowGapOf(originRef?.current ?? scrollRef.current));
  }, [windowed, options.gap, originRef, scrollRef, envVersion]);

  useLayoutEffect(update, [update, offsets]);

  useScrollerWatch({ windowed, scrollRef, requestFrame: options.requestFrame ?? animationFrame, update, clearCaches, envChanged });

  const measure = useRowMeasure({ caches, scrollRef, keyOf, bumpHeights, latest });

  const scrollToIndex = useCallback((index: number) => {
    const scroller = scrollRef.current;
    if (!scroller || index < 0 || index >= count) return;
    const top = readMetrics(scroller, originRef?.current).origin + offsets[index];
    const bottom = top + heightOf(index);
    if (top < scroller.scrollTop) scroller.scrollTop = top;
    else if (bottom > scroller.scrollTop + scroller.clientHeight) scroller.scrollTop = bottom - scroller.clientHeight;
    update();
  }, [scrollRef, originRef, count, offsets, heightOf, update]);

  return windowViewOf(count, current, positions, offsets, { windowed, heightOf, measure, scrollToIndex });
}
