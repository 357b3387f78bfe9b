import { describe, expect, it } from 'vitest';
import { isIndexed, splitTasks, treeIndexOf } from '../../core/tasks/tree-index';
import { modelSteps } from './testing/model-steps';
import { visibleTasks } from './view-index';

const byKey = <T,>(entries: Iterable<[string | null, T]>) => [...entries].sort(([a], [b]) => String(a).localeCompare(String(b)));

describe('the visible tasks of successive models', () => {
  it.each([1, 2, 3])('carry a tree index that reads as a fresh build: seed %i', (seed) => {
    let carried = 0;
    let n = 0;
    for (const model of modelSteps(seed, 200)) {
      const tasks = visibleTasks(model);
      if (isIndexed(tasks)) carried += 1;
      const index = treeIndexOf(tasks);
      const fresh = treeIndexOf([...tasks]);
      expect([...index.byId], `step ${n}`).toEqual([...fresh.byId]);
      expect(byKey(index.children), `step ${n}`).toEqual(byKey(fresh.children));
      expect(splitTasks(tasks), `step ${n}`).toEqual(splitTasks([...tasks]));
      n += 1;
    }
    // Edits in place and creations must take the carried index, not only a fresh build.
    expect(carried).toBeGreaterThan(100);
  });
});
