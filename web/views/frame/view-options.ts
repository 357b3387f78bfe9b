// Per-view display options: normalised field by field from what is stored,
// so one field of the wrong type never costs the others.

export const UPCOMING_BUCKETS = ['overdue', 'today', 'tomorrow', 'week', 'next', 'later'] as const;
export type UpcomingBucket = (typeof UPCOMING_BUCKETS)[number];

export type TimelineGroup = 'project' | 'list' | 'none';
const TL_GROUPS: readonly string[] = ['project', 'list', 'none'];

export type ViewOptionValues = {
  readonly showDone: boolean;
  readonly spans: boolean;
  readonly tlGroup: TimelineGroup;
  readonly showSub: boolean;
  readonly upClosed: Readonly<Record<string, boolean>>;
  readonly noneOpen: boolean;
};

export const VIEW_OPTION_DEFAULTS: ViewOptionValues = Object.freeze({
  showDone: false, spans: false, tlGroup: 'project', showSub: false, upClosed: Object.freeze({}), noneOpen: false,
});

const isPlainObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v) && Object.getPrototypeOf(v) === Object.prototype;

const bool = (v: unknown, fallback: boolean) => (typeof v === 'boolean' ? v : fallback);

export function normaliseViewOptions(stored: unknown): ViewOptionValues {
  const s = isPlainObject(stored) ? stored : {};
  const d = VIEW_OPTION_DEFAULTS;
  const upClosed = isPlainObject(s.upClosed) && Object.values(s.upClosed).every((v) => typeof v === 'boolean')
    ? (s.upClosed as Record<string, boolean>) : d.upClosed;
  return {
    showDone: bool(s.showDone, d.showDone),
    spans: bool(s.spans, d.spans),
    tlGroup: typeof s.tlGroup === 'string' && TL_GROUPS.includes(s.tlGroup) ? (s.tlGroup as TimelineGroup) : d.tlGroup,
    showSub: bool(s.showSub, d.showSub),
    upClosed,
    noneOpen: bool(s.noneOpen, d.noneOpen),
  };
}

/** Upcoming's collapse-all item: what it reads and the patch it writes. */
export function collapseAllOf(values: ViewOptionValues): { readonly label: string; readonly patch: Partial<ViewOptionValues> } {
  const anyOpen = values.noneOpen || UPCOMING_BUCKETS.some((b) => values.upClosed[b] !== true);
  const every = (closed: boolean) => Object.fromEntries(UPCOMING_BUCKETS.map((b) => [b, closed]));
  return anyOpen
    ? { label: 'view.collapseAll', patch: { upClosed: every(true), noneOpen: false } }
    : { label: 'view.expandAll', patch: { upClosed: every(false), noneOpen: true } };
}

export type ViewOptionRow = 'tlGroup' | 'showDone' | 'spans' | 'showSub' | 'collapseAll' | 'reset';

/** The View popover's rows for a view, in their order; the board grouped by status has a column per status already. */
export function viewOptionRows(view: string, boardByStatus = false): readonly ViewOptionRow[] {
  const rows: ViewOptionRow[] = [];
  if (view === 'timeline') rows.push('tlGroup');
  if (!(view === 'board' && boardByStatus)) rows.push('showDone');
  if (view === 'calendar') rows.push('spans');
  if (view === 'timeline') rows.push('showSub');
  if (view === 'upcoming') rows.push('collapseAll');
  rows.push('reset');
  return rows;
}
