// The window of a 100,000-row list: a scroll frame should cost a binary
// search and a few ranges, not a walk over the rows. Each group pairs the
// window core with a plain loop over the same rows; Vitest prints the ratio.
import { bench, describe } from 'vitest';
import { buildOffsets, computeWindow } from '../web/ui/virtual/virtual-window';

const ROWS = 100_000;
const heights = Array.from({ length: ROWS }, (_, i) => 40 + (i % 7) * 6);
const kindOf = (i: number) => (i % 50 === 0 ? 'groupHead' : 'task');
const offsets = buildOffsets(ROWS, (i) => heights[i], 4);
const tops = Array.from({ length: 64 }, (_, i) => (offsets[ROWS] / 64) * i);

describe('one scroll frame over 100,000 rows', () => {
  bench('baseline: sum heights to each scroll position', () => {
    for (const top of tops) {
      let at = 0;
      let i = 0;
      while (i < ROWS && at + heights[i] <= top) at += heights[i++] + 4;
    }
  });
  bench('computeWindow', () => {
    for (const top of tops) {
      computeWindow({ count: ROWS, offsets, gap: 4, kindOf, overscan: 20, pinned: [99_999], top, visible: 800, below: 0 });
    }
  });
});

describe('offsets after a height changes, 100,000 rows', () => {
  bench('baseline: sum the heights in a plain loop', () => {
    let total = 0;
    for (let i = 0; i < ROWS; i += 1) total += heights[i] + 4;
    if (total < 0) throw new Error('unreachable: keeps the loop from being dropped');
  });
  bench('buildOffsets', () => {
    buildOffsets(ROWS, (i) => heights[i], 4);
  });
});
