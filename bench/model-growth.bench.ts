// A diagnostic, not the figure of record: it reads the page's clock or runs without
// WebKit, short of the pixels a person waits for. The figures of record are the
// screen benchmarks in bench/felt/ (`node bench/run.mjs`).
// The growth of the full model build from 10,000 to 100,000 tasks in one run
// (aim: at most 11x), beside the floor on the same rows: one Map of the tasks
// by id, filled with a loop. Vitest prints each group's ratio in its summary.
import { bench, describe } from 'vitest';
import { buildWorkspaceModel } from '../web/commands/read-model/workspace-model';
import type { Task } from '../web/core/records/records';
import { generateSnapshot, rawOf } from './read-model-rows';

const SMALL = 10_000;
const LARGE = 100_000;
const small = rawOf(generateSnapshot(SMALL));
const large = rawOf(generateSnapshot(LARGE));
const session = { hasPin: true, unlocked: false };

function byId(tasks: readonly Task[]): number {
  const out = new Map<string, Task>();
  for (const t of tasks) out.set(t.id, t);
  return out.size;
}

describe('buildWorkspaceModel, 10,000 and 100,000 tasks', () => {
  bench('10,000 tasks', () => {
    buildWorkspaceModel(small, session);
  });
  bench('100,000 tasks', () => {
    buildWorkspaceModel(large, session);
  });
});

describe('floor: the tasks in one Map by id, 10,000 and 100,000', () => {
  bench('10,000 tasks', () => {
    byId(small.tasks);
  });
  bench('100,000 tasks', () => {
    byId(large.tasks);
  });
});
