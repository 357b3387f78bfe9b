import { describe, expect, it } from 'vitest';
import { autoScrollSpeed, scrollIntoViewDelta, sheetDismissed } from './dnd-geometry';

describe('autoScrollSpeed', () => {
  // A 100 px scroller with 40 px edges: full speed at the edge, none in the middle.
  it.each([
    ['at the start edge', 0, -16],
    ['halfway into the start band', 20, -8],
    ['in the middle', 50, 0],
    ['halfway into the end band', 80, 8],
    ['outside the scroller', 120, 0],
  ])('scrolls %s', (_label, at, speed) => {
    expect(autoScrollSpeed(at, 0, 100, 40)).toBeCloseTo(speed);
  });

  it('prefers the start edge in a scroller smaller than both bands', () => {
    expect(autoScrollSpeed(25, 0, 50, 40)).toBeLessThan(0);
    expect(autoScrollSpeed(30, 0, 50, 40)).toBeGreaterThan(0);
  });
});

describe('scrollIntoViewDelta', () => {
  it.each([
    ['a row under the top band', { top: 110, bottom: 140 }, -30],
    ['a row in the clear', { top: 200, bottom: 230 }, 0],
    ['a row past the bottom band', { top: 480, bottom: 510 }, 50],
  ])('moves %s', (_label, row, delta) => {
    expect(scrollIntoViewDelta(row, { top: 100, bottom: 500 }, 40)).toBe(delta);
  });
});

describe('sheetDismissed', () => {
  it.each([
    ['30% of the height, slowly', { distance: 120, previous: 118, elapsed: 16, height: 400 }, true],
    ['10% of the height, slowly', { distance: 40, previous: 38, elapsed: 16, height: 400 }, false],
    ['10% flung fast', { distance: 40, previous: 20, elapsed: 16, height: 400 }, true],
    ['no time between moves', { distance: 40, previous: 0, elapsed: 0, height: 400 }, false],
    ['dragged back to the top', { distance: 0, previous: -5, elapsed: 16, height: 400 }, false],
  ])('decides %s', (_label, release, dismissed) => {
    expect(sheetDismissed(release)).toBe(dismissed);
  });
});
