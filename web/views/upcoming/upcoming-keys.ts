// The keyboard stops of the upcoming view: every bucket head, then the rows
// of the open buckets, in display order.
import type { UpcomingKey, UpcomingModel } from './upcoming-model';

export type UpcomingStop = { readonly kind: 'head'; readonly key: UpcomingKey } | { readonly kind: 'row'; readonly id: string; readonly bucket: UpcomingKey };

export const headId = (key: UpcomingKey): string => `bucket-${key}`;
export const stopId = (s: UpcomingStop): string => (s.kind === 'head' ? headId(s.key) : `task-${s.id}`);

export function upcomingStops(model: UpcomingModel, collapsed: (key: UpcomingKey) => boolean): UpcomingStop[] {
  const out: UpcomingStop[] = [];
  for (const b of model.buckets) {
    out.push({ kind: 'head', key: b.key });
    if (!collapsed(b.key)) for (const r of b.rows) out.push({ kind: 'row', id: r.task.id, bucket: b.key });
  }
  return out;
}

/** Whether a bucket is folded: dated ones when marked closed, "none" unless marked open. */
export function isCollapsed(key: UpcomingKey, options: { readonly upClosed: Readonly<Record<string, boolean>>; readonly noneOpen: boolean }): boolean {
  return key === 'none' ? !options.noneOpen : options.upClosed[key] === true;
}

/** The stop an arrow, Home or End moves to from the stop at `at`. */
export function stepStop(stops: readonly UpcomingStop[], at: number, verb: 'up' | 'down' | 'home' | 'end'): number {
  if (stops.length === 0) return -1;
  switch (verb) {
    case 'home': return 0;
    case 'end': return stops.length - 1;
    case 'down': return Math.min(stops.length - 1, at + 1);
    case 'up': return Math.max(0, at - 1);
  }
}
