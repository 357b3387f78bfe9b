// What a month cell shows under its cap: the drag copy, the spans over the
// day, then its own chips, and how many the "+n more" link stands for.
import type { WeekSpan } from '../models/week-spans';

/** Without layout measurement a cell holds two items at every window width. */
export const CELL_ITEM_CAP = 2;

export type CellItems = {
  readonly spans: readonly WeekSpan[];
  readonly chips: number;
  readonly hidden: number;
};

/** The measured room of a cell: rows of 24 px plus the gap, one kept for the link. */
export function measuredCap(cellHeight: number, innerSpacing: number, headerHeight: number, rowGap: number): number {
  const room = Math.floor((cellHeight - innerSpacing - headerHeight) / (24 + rowGap)) - 1;
  return Math.max(0, Math.min(CELL_ITEM_CAP, room));
}

export function cellItems(day: number, rowSpans: readonly WeekSpan[], chipCount: number, dragCopy: boolean, cap: number = CELL_ITEM_CAP): CellItems {
  // A span due on this day is left out: its own chip shows it.
  const over = rowSpans.filter((s) => s.from <= day && day <= s.to && !(s.endCap && s.to === day));
  const laned = over.filter((s) => s.lane !== null).sort((a, b) => (a.lane ?? 0) - (b.lane ?? 0));
  const laneless = over.length - laned.length;
  // The cap keeps a row for the link; when nothing would be hidden, that row holds an item instead.
  const total = (dragCopy ? 1 : 0) + over.length + chipCount;
  const allFit = laned.length === over.length && total <= Math.min(CELL_ITEM_CAP, cap + 1);
  const room = Math.max(0, (allFit ? total : cap) - (dragCopy ? 1 : 0));
  const spans = laned.slice(0, room);
  const chips = Math.min(chipCount, room - spans.length);
  return { spans, chips, hidden: laned.length - spans.length + laneless + (chipCount - chips) };
}
