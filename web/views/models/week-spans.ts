// Lanes of tasks drawn from their start to their due date across one week row.
import { daysBetween, type LocalDate } from '../../core/calendar/local-date';
import { K } from '../../core/k';

export type SpanItem = { readonly taskId: string; readonly start: LocalDate; readonly due: LocalDate; readonly sortKey: string };

export type WeekSpan = {
  readonly taskId: string;
  /** 0 to 6 within the row. */
  readonly from: number;
  readonly to: number;
  /** The span starts inside this row. */
  readonly startCap: boolean;
  /** The span ends inside this row. */
  readonly endCap: boolean;
  /** null when every lane is taken. */
  readonly lane: number | null;
};

const byStartDueKey = (a: SpanItem, b: SpanItem): number => {
  if (a.start !== b.start) return a.start < b.start ? -1 : 1;
  if (a.due !== b.due) return a.due < b.due ? -1 : 1;
  return a.sortKey < b.sortKey ? -1 : a.sortKey > b.sortKey ? 1 : 0;
};

/** Lays out the spans of one row of exactly 7 days, lowest free lane first. */
export function weekSpans(days: readonly LocalDate[], items: readonly SpanItem[], lanes: number = K.calendarSpanLanes): WeekSpan[] {
  if (days.length !== 7) throw new Error('d053WeekSpans: a week row is 7 days');
  const first = days[0] as LocalDate;
  const last = days[6] as LocalDate;
  const placed: WeekSpan[] = [];
  for (const item of [...items].sort(byStartDueKey)) {
    if (item.due < first || item.start > last) continue;
    const from = item.start < first ? 0 : daysBetween(first, item.start);
    const to = item.due > last ? 6 : 6 - daysBetween(item.due, last);
    const taken = new Set(placed.filter((p) => p.lane !== null && p.from <= to && from <= p.to).map((p) => p.lane));
    let lane: number | null = null;
    for (let n = 0; n < lanes; n++) {
      if (!taken.has(n)) {
        lane = n;
        break;
      }
    }
    placed.push({ taskId: item.taskId, from, to, startCap: item.start >= first, endCap: item.due <= last, lane });
  }
  return placed;
}
