import { describe, expect, it } from 'vitest';
import { buildOffsets, computeWindow, medianOf, setPositions, type WindowInput } from './virtual-window';

const ROW = 52;

/** A list of equal rows; `kinds` names the rows that are not plain tasks. */
function list(count: number, kinds: Record<number, string> = {}, gap = 0) {
  const offsets = buildOffsets(count, () => ROW, gap);
  return { count, offsets, gap, kindOf: (i: number) => kinds[i] ?? 'task' };
}

const win = (base: ReturnType<typeof list>, over: Partial<WindowInput> = {}) =>
  computeWindow({ ...base, overscan: 20, top: 0, visible: 520, below: 0, ...over });

describe('computeWindow', () => {
  it('renders the visible rows plus the overscan and one trailing spacer at the top of a long list', () => {
    expect(win(list(1000))).toEqual({ segments: [{ from: 0, to: 29 }], spacers: [{ before: 1, px: 970 * ROW }], firstVisible: 0 });
  });

  // Row boundaries decide the first visible row; spacers leave out one gap
  // because the spacer element itself sits between two gaps.
  it.each([
    ['in the middle', list(1000), ROW * 500, [{ from: 480, to: 529 }], [{ before: 0, px: 480 * ROW }, { before: 1, px: 470 * ROW }]],
    ['on a row boundary', list(1000), ROW * 21, [{ from: 1, to: 50 }], [{ before: 0, px: ROW }, { before: 1, px: 949 * ROW }]],
    ['at the end', list(1000), ROW * 990, [{ from: 970, to: 999 }], [{ before: 0, px: 970 * ROW }]],
    ['with a row gap', list(1000, {}, 4), 56 * 500, [{ from: 480, to: 529 }], [{ before: 0, px: 480 * 56 - 4 }, { before: 1, px: 470 * 56 - 4 }]],
  ])('windows a list scrolled %s', (_label, base, top, segments, spacers) => {
    const result = win(base, { top });
    expect([result.segments, result.spacers]).toEqual([segments, spacers]);
  });

  // Group heads stay rendered with the rows they head; the search for one
  // stops at a group end, and out-of-list pins are ignored.
  it.each([
    ['a pinned row with the head just above it', { 949: 'groupHead' }, [950], [{ from: 0, to: 29 }, { from: 949, to: 950 }]],
    ['a pinned row and a distant head', { 900: 'bucketHead' }, [950], [{ from: 0, to: 29 }, { from: 900, to: 900 }, { from: 950, to: 950 }]],
    ['a pinned row after a group end', { 900: 'groupHead', 940: 'groupEnd' }, [950], [{ from: 0, to: 29 }, { from: 950, to: 950 }]],
    ['pins outside the list or inside the range', {}, [-1, 5, 1000, 2.5], [{ from: 0, to: 29 }]],
    ['a pin next to the range', {}, [30], [{ from: 0, to: 30 }]],
  ])('keeps %s', (_label, kinds, pinned, segments) => {
    expect(win(list(1000, kinds), { pinned }).segments).toEqual(segments);
  });

  it('keeps the group head of the first rendered row', () => {
    expect(win(list(1000, { 100: 'feedDay' }), { top: ROW * 500 }).segments).toEqual([{ from: 100, to: 100 }, { from: 480, to: 529 }]);
  });

  // A section of a longer page renders nothing while it is more than the
  // overscan's worth of rows away from the viewport on either side.
  it.each([
    ['far below the viewport', { below: 21 * ROW }, [], [{ before: 0, px: 1000 * ROW }]],
    ['scrolled far past', { top: 1021 * ROW, visible: 0 }, [], [{ before: 0, px: 1000 * ROW }]],
    ['far below but with a pin', { below: 21 * ROW, pinned: [500] }, [{ from: 500, to: 500 }], [{ before: 0, px: 500 * ROW }, { before: 1, px: 499 * ROW }]],
    ['just below the viewport', { below: 19 * ROW, visible: 0 }, [{ from: 0, to: 20 }], [{ before: 1, px: 979 * ROW }]],
  ])('renders a section %s', (_label, over, segments, spacers) => {
    const result = win(list(1000), { section: true, ...over });
    expect([result.segments, result.spacers]).toEqual([segments, spacers]);
  });

  // In blocks the window stays put while the first visible row stays in its
  // block of 50 and moves both ends at once when it leaves; 20 rows beyond
  // each visible end stay rendered throughout (520 px show 10 or 11 rows).
  it.each([
    ['at the top', 0, { from: 0, to: 80 }],
    ['at a block start', ROW * 500, { from: 480, to: 580 }],
    ['at the end of that block, mid-row', ROW * 549 + 30, { from: 480, to: 580 }],
    ['in the next block', ROW * 550, { from: 530, to: 630 }],
    ['at the end of the list', ROW * 990, { from: 930, to: 999 }],
  ])('renders in blocks %s', (_label, top, range) => {
    const result = win(list(1000), { top, block: 50 });
    const first = Math.floor(top / ROW);
    const last = Math.min(999, Math.ceil((top + 520) / ROW) - 1);
    expect(result.segments).toEqual([range]);
    expect([range.from <= Math.max(0, first - 20), range.to >= Math.min(999, last + 20)]).toEqual([true, true]);
  });

  it('gives an empty list nothing to render', () => {
    expect(win(list(0))).toEqual({ segments: [], spacers: [], firstVisible: 0 });
  });
});

describe('setPositions', () => {
  // Heads and ends are not items; nesting comes from the levels.
  it.each([
    ['grouped rows', ['groupHead', 'task', 'task', 'groupEnd', 'bucketHead', 'task'], [1, 1, 1, 1, 1, 1], [0, 1, 2, 0, 0, 3], [0, 3, 3, 0, 0, 3], 3],
    ['nested rows', ['task', 'task', 'task', 'task', 'task'], [1, 2, 2, 1, 2], [1, 1, 2, 2, 1], [2, 2, 2, 2, 1], 5],
    ['a subtree closed by a shallower row', ['task', 'task', 'task', 'task'], [1, 2, 3, 2], [1, 1, 1, 2], [1, 2, 1, 2], 4],
    ['levels below 1 as top level', ['feedDay', 'activity', 'activity'], [0, 0, -3], [0, 1, 2], [0, 2, 2], 2],
  ])('numbers %s', (_label, kinds, levels, posinset, setsizeOf, setsize) => {
    const result = setPositions(kinds.length, (i) => kinds[i], (i) => levels[i]);
    expect([[...result.posinset], [...result.setsizeOf], result.setsize]).toEqual([posinset, setsizeOf, setsize]);
  });
});

describe('medianOf', () => {
  it.each([
    ['an odd count', [70, 40, 90], 70],
    ['an even count, the mean of the middle two', [40, 100, 60, 90], 75],
    ['no values', [], undefined],
  ])('takes %s', (_label, values, median) => {
    expect(medianOf(values)).toBe(median);
  });
});
