import { describe, expect, it } from 'vitest';
import { regionWeek, weekInfoOf } from './week';

describe('week table for platforms without locale week data', () => {
  it.each([
    ['US', 7, [6, 7]],
    ['BR', 7, [6, 7]],
    ['GB', 1, [6, 7]],
    ['MA', 1, [6, 7]],
    ['SA', 7, [5, 6]],
    ['YE', 7, [5, 6]],
    ['EG', 6, [5, 6]],
    ['DZ', 6, [5, 6]],
  ])('knows %s', (region, firstDay, weekend) => {
    expect(regionWeek(region)).toEqual({ firstDay, weekend });
  });

  it('turns Sunday 7 into 0 and lists work days from the first day', () => {
    expect(weekInfoOf({ firstDay: 7, weekend: [6, 7] }, undefined)).toEqual({ first: 0, work: [1, 2, 3, 4, 5], weekend: [6, 0] });
    expect(weekInfoOf({ firstDay: 6, weekend: [5, 6] }, 1)).toEqual({ first: 1, work: [1, 2, 3, 4, 0], weekend: [5, 6] });
  });
});
