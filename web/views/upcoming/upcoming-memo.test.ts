import { describe, expect, it } from 'vitest';
import { byTitle, modelSteps, NOW } from '../models/testing/model-steps';
import { createUpcomingMemo } from './upcoming-memo';
import { upcomingModel, type UpcomingInput, type UpcomingModel } from './upcoming-model';

const LATER = '2026-03-12T10:00:00.000Z';

describe('the kept upcoming model', () => {
  const cases: [string, boolean, number][] = [];
  for (const seed of [1, 2, 3]) {
    cases.push([`open rows, seed ${seed}`, false, seed]);
    cases.push([`with done rows, seed ${seed}`, true, seed]);
  }
  expect(cases.length).toBeGreaterThanOrEqual(6);

  it.each(cases)('equals a fresh build after every change: %s', (_label, showDone, seed) => {
    const memo = createUpcomingMemo();
    const lingering = new Set(['t3']);
    const settings = { zone: () => 0, scope: null, week: { firstDay: 1 }, compareTitles: byTitle, showDone, lingering };
    let reused = 0;
    let previous: UpcomingModel | null = null;
    let n = 0;
    for (const model of modelSteps(seed, 200)) {
      // Now and then the day turns, which rebuilds.
      const input: UpcomingInput = { model, now: n % 50 === 49 ? LATER : NOW, ...settings };
      const kept = memo(input);
      expect(kept, `step ${n}`).toEqual(upcomingModel(input));
      const before = new Set(previous?.buckets.flatMap((b) => b.rows.map((r) => r.task)));
      if (kept.buckets.some((b) => b.rows.some((r) => before.has(r.task)))) reused += 1;
      previous = kept;
      n += 1;
    }
    // The patch must be exercised, not only the fresh build.
    expect(reused).toBeGreaterThan(150);
  });

  it('gives the same answer for the same input', () => {
    const memo = createUpcomingMemo();
    const [model] = modelSteps(1, 0);
    const input: UpcomingInput = {
      model: model as UpcomingInput['model'], now: NOW, zone: () => 0, scope: null, week: { firstDay: 1 },
      compareTitles: byTitle, showDone: false, lingering: new Set(),
    };
    expect(memo(input)).toBe(memo({ ...input }));
  });
});
