// Which rows of a long list to render and how tall the spacers between them
// are: pure arithmetic over prefix sums, so the hook only feeds it numbers.

export type Segment = { readonly from: number; readonly to: number };
/** `before` is the index of the segment the spacer precedes (the segment count for a trailing one). */
export type Spacer = { readonly before: number; readonly px: number };

export const DEFAULT_ROW_HEIGHT = 52;
const GROUP_HEADS: ReadonlySet<string> = new Set(['groupHead', 'bucketHead', 'feedDay']);
const NOT_ITEMS: ReadonlySet<string> = new Set([...GROUP_HEADS, 'groupEnd']);
const PER_ROW_KINDS: ReadonlySet<string> = new Set(['activity', 'feedDay']);

export const isGroupHead = (kind: string): boolean => GROUP_HEADS.has(kind);
/** Rows whose height is measured one by one; other kinds share one height per kind. */
export const hasRowHeight = (kind: string): boolean => PER_ROW_KINDS.has(kind);

/** The middle of the values, or the mean of the two middle ones; undefined for none. */
export function medianOf(values: readonly number[]): number | undefined {
  if (values.length === 0) return undefined;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

/** count + 1 prefix sums: offsets[i] is the top of row i, each row followed by `gap`. */
export function buildOffsets(count: number, heightOf: (index: number) => number, gap: number): Float64Array {
  const offsets = new Float64Array(count + 1);
  for (let i = 0; i < count; i += 1) offsets[i + 1] = offsets[i] + heightOf(i) + gap;
  return offsets;
}

/** The first row whose bottom lies below `top`, or the count when none does. */
export function firstVisibleIndex(offsets: Float64Array, gap: number, top: number): number {
  let lo = 0;
  let hi = offsets.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (offsets[mid + 1] - gap > top) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

/** The last row whose top lies above `bottom`, and at least `first`. */
export function lastVisibleIndex(offsets: Float64Array, bottom: number, first: number): number {
  let lo = first;
  let hi = offsets.length - 2;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (offsets[mid] < bottom) lo = mid;
    else hi = mid - 1;
  }
  return Math.max(lo, first);
}

/** The nearest earlier group head of a row, or -1 when a group end or the start comes first. */
export function groupHeadBefore(index: number, kindOf: (index: number) => string): number {
  for (let i = index - 1; i >= 0; i -= 1) {
    const kind = kindOf(i);
    if (GROUP_HEADS.has(kind)) return i;
    if (kind === 'groupEnd') return -1;
  }
  return -1;
}

export type WindowInput = {
  readonly count: number;
  readonly offsets: Float64Array;
  readonly gap: number;
  readonly kindOf: (index: number) => string;
  readonly overscan: number;
  /**
   * Rows a scroll passes before the window moves (1 by default): the range
   * covers the whole block the first visible row is in, the rows visible from
   * its last row, and `overscan` rows beyond each end, so it moves once a
   * block, both ends at once.
   */
  readonly block?: number;
  readonly pinned?: readonly number[];
  readonly section?: boolean;
  /** Scroll position inside the list, the list's visible height, and how far below the viewport it starts. */
  readonly top: number;
  readonly visible: number;
  readonly below: number;
};

export type WindowResult = {
  readonly segments: readonly Segment[];
  readonly spacers: readonly Spacer[];
  readonly firstVisible: number;
};

/** Sorted, merged ranges: a range next to or inside another extends it. */
function mergeRanges(ranges: readonly Segment[]): Segment[] {
  const merged: { from: number; to: number }[] = [];
  for (const range of [...ranges].sort((a, b) => a.from - b.from)) {
    const last = merged[merged.length - 1];
    if (last && range.from <= last.to + 1) last.to = Math.max(last.to, range.to);
    else merged.push({ from: range.from, to: range.to });
  }
  return merged;
}

/** The spacer before each gap in the segments, sized to the rows it stands for. */
export function spacersFor(segments: readonly Segment[], count: number, offsets: Float64Array, gap: number): Spacer[] {
  const spacers: Spacer[] = [];
  let next = 0;
  segments.forEach((segment, i) => {
    if (segment.from > next) spacers.push({ before: i, px: offsets[segment.from] - offsets[next] - gap });
    next = segment.to + 1;
  });
  if (next < count) spacers.push({ before: segments.length, px: offsets[count] - offsets[next] - gap });
  return spacers;
}

/** The range around the visible rows; `rowPx` is the average row's height. */
function renderedRange(first: number, last: number, input: WindowInput, rowPx: number): Segment {
  const { count, overscan, visible } = input;
  const block = Math.max(1, Math.floor(input.block ?? 1));
  if (block === 1) return { from: Math.max(0, first - overscan), to: Math.min(count - 1, last + overscan) };
  const start = first - (first % block);
  // Rounded up, so the end stays put while rows of the block scroll past.
  const shown = rowPx > 0 ? Math.ceil(visible / rowPx) + 1 : 0;
  return { from: Math.max(0, start - overscan), to: Math.min(count - 1, Math.max(last, start + block - 1 + shown) + overscan) };
}

export function computeWindow(input: WindowInput): WindowResult {
  const { count, offsets, gap, kindOf, overscan, top, visible, below } = input;
  if (count === 0) return { segments: [], spacers: [], firstVisible: 0 };
  const first = Math.min(firstVisibleIndex(offsets, gap, top), count - 1);
  const last = lastVisibleIndex(offsets, top + visible, first);
  const total = offsets[count];
  const reach = overscan * (total / count);
  const away = input.section === true && (below > reach || top - total > reach);
  const ranges: Segment[] = [];
  const add = (index: number) => ranges.push({ from: index, to: index });
  const { from, to } = renderedRange(first, last, input, total / count);
  if (!away) {
    ranges.push({ from, to });
    const head = groupHeadBefore(from, kindOf);
    if (head >= 0) add(head);
  }
  for (const pin of input.pinned ?? []) {
    if (!Number.isInteger(pin) || pin < 0 || pin >= count || (!away && pin >= from && pin <= to)) continue;
    add(pin);
    const head = groupHeadBefore(pin, kindOf);
    if (head >= 0) add(head);
  }
  const segments = mergeRanges(ranges);
  return { segments, spacers: spacersFor(segments, count, offsets, gap), firstVisible: first };
}

export const sameSegments = (a: readonly Segment[], b: readonly Segment[]): boolean =>
  a.length === b.length && a.every((s, i) => s.from === b[i].from && s.to === b[i].to);

export type SetPositions = {
  /** 1-based position among the rows of the same parent; 0 for heads and ends. */
  readonly posinset: Int32Array;
  /** How many rows share the row's parent; 0 for heads and ends. */
  readonly setsizeOf: Int32Array;
  readonly setsize: number;
};

/** Numbers the rows that are items, each among the rows of its parent (the last item one level up). */
export function setPositions(count: number, kindOf: (index: number) => string, levelOf?: (index: number) => number): SetPositions {
  const posinset = new Int32Array(count);
  const parentOf = new Int32Array(count).fill(-2);
  // Children counted per parent; slot 0 is the top of the tree.
  const children = new Int32Array(count + 1);
  const lastAtLevel: number[] = [];
  let setsize = 0;
  for (let i = 0; i < count; i += 1) {
    if (NOT_ITEMS.has(kindOf(i))) continue;
    const level = Math.max(1, Math.floor(levelOf?.(i) ?? 1));
    const parent = level === 1 ? -1 : (lastAtLevel[level - 1] ?? -1);
    lastAtLevel.length = level;
    lastAtLevel[level] = i;
    children[parent + 1] += 1;
    posinset[i] = children[parent + 1];
    parentOf[i] = parent;
    setsize += 1;
  }
  const setsizeOf = new Int32Array(count);
  for (let i = 0; i < count; i += 1) if (parentOf[i] !== -2) setsizeOf[i] = children[parentOf[i] + 1];
  return { posinset, setsizeOf, setsize };
}
