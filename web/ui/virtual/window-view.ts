// The virtual window a list renders from: its rows, spacers, offsets and the
// set positions assistive technology reads, built from the hook's values.
import type { VirtualWindow } from './virtual-rows-types';
import type { setPositions, WindowResult } from './virtual-window';

type Positions = ReturnType<typeof setPositions> | null;

export function windowViewOf(
  count: number,
  current: WindowResult,
  positions: Positions,
  offsets: Float64Array,
  parts: Pick<VirtualWindow, 'windowed' | 'heightOf' | 'measure' | 'scrollToIndex'>,
): VirtualWindow {
  return {
    windowed: parts.windowed,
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
    heightOf: parts.heightOf,
    measure: parts.measure,
    scrollToIndex: parts.scrollToIndex,
  };
}
