// The vertical layout of the timeline's rows: fixed heights, their offsets, and
// the rows to render, with the focused row, the dragged bar and the panel's task kept.
import { K } from '../../core/k';
import { buildOffsets, computeWindow, type WindowResult } from '../../ui/virtual/virtual-window';
import { rowHeightOf } from '../models/timeline-geometry';
import type { TimelineRow } from '../models/timeline-model';

export const heightOfRow = (row: TimelineRow): number => rowHeightOf(row.kind, row.kind === 'locked' && !row.list);

export function rowOffsets(rows: readonly TimelineRow[]): Float64Array {
  return buildOffsets(rows.length, (i) => heightOfRow(rows[i]), 0);
}

export type RowWindowInput = {
  readonly rows: readonly TimelineRow[];
  readonly offsets: Float64Array;
  readonly top: number;
  readonly visible: number;
  /** Ids whose rows always render: the focused row, the dragged bar, the panel's task. */
  readonly keep: readonly (string | null)[];
};

/** Short timelines render whole; long ones only near the viewport and the kept rows. */
export function rowWindow(input: RowWindowInput): WindowResult {
  const { rows, offsets } = input;
  if (rows.length <= K.virtThreshold) return { segments: rows.length ? [{ from: 0, to: rows.length - 1 }] : [], spacers: [], firstVisible: 0 };
  const pinned = input.keep.flatMap((id) => (id === null ? [] : [rows.findIndex((r) => r.id === id)])).filter((i) => i >= 0);
  return computeWindow({
    count: rows.length, offsets, gap: 0, kindOf: () => 'row', overscan: K.virtOverscan, pinned,
    top: Math.max(0, input.top), visible: Math.max(0, input.visible), below: 0,
  });
}

/** Indices of the rendered rows, in order. */
export function renderedIndices(w: WindowResult): number[] {
  const out: number[] = [];
  for (const s of w.segments) for (let i = s.from; i <= s.to; i += 1) out.push(i);
  return out;
}
