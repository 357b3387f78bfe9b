import { describe, expect, it } from 'vitest';
import { fullModel, nextModel, type TrackedModel } from '../../commands/read-model/incremental-model';
import { splitSnapshot } from '../../commands/read-model/read-base';
import { makeList, makeTask } from '../../commands/read-model/test-records';
import type { ReadModelRaw } from '../../commands/read-model/workspace-model';
import { applyOptimistic } from '../../commands/optimistic';
import type { DataSnapshot } from '../../commands/snapshot';
import type { WriteOp } from '../../commands/store-shapes';
import { listSummaryModel } from '../models/list-queries';
import { listTreeModel } from './list-tree';

const NOW = Date.parse('2026-03-10T15:00:00.000Z');
const flags = { hasPin: false, unlocked: true };
const none: ReadModelRaw['locks'] & ReadModelRaw['shares'] = [];
const rawOf = (s: DataSnapshot): ReadModelRaw => ({ ...splitSnapshot(s), locks: none, shares: none });

// Roots a, b, c in l0 (a with children a1, a2), d in l1; dates around NOW so due states differ by the clock.
function world(): DataSnapshot {
  return {
    tasks: [
      makeTask({ id: 'a', listId: 'l0', dueDate: '2026-03-10' }),
      makeTask({ id: 'a1', listId: 'l0', parentId: 'a', order: 0 }),
      makeTask({ id: 'a2', listId: 'l0', parentId: 'a', order: 1, dueDate: '2026-03-11' }),
      makeTask({ id: 'b', listId: 'l0', dueDate: '2026-03-09' }),
      makeTask({ id: 'c', listId: 'l0' }),
      makeTask({ id: 'd', listId: 'l1' }),
    ],
    memberships: [
      { taskId: 'a', listId: 'l0', order: 0 }, { taskId: 'b', listId: 'l0', order: 1 },
      { taskId: 'c', listId: 'l0', order: 2 }, { taskId: 'd', listId: 'l1', order: 0 },
    ],
    lists: [makeList({ id: 'l0', title: 'Zero' }), makeList({ id: 'l1', title: 'One' })],
    projects: [],
    listProjects: [],
    tags: [],
  };
}

describe('cards and outline rows kept across model changes', () => {
  // Each step keeps some rows as the same objects; the cards drawn must read as those of a fresh model.
  const steps: [string, readonly WriteOp[], number][] = [
    ['a reorder', [{ kind: 'task.reorderInList', listId: 'l0', ids: ['c', 'a', 'b'] }], NOW],
    ['a subtask done (its parent\'s progress)', [{ kind: 'task.update', id: 'a1', patch: { status: 'done' } }], NOW],
    ['the clock a day on', [], NOW + 86_400_000],
    ['a second list', [{ kind: 'task.setLists', taskId: 'b', listIds: ['l0', 'l1'] }], NOW],
    ['a list renamed (the chips)', [{ kind: 'list.update', id: 'l0', patch: { title: 'Renamed' } }], NOW],
    ['a title', [{ kind: 'task.update', id: 'c', patch: { title: 'new title' } }], NOW],
    ['a subtask moved out', [{ kind: 'task.move', updates: [{ id: 'a2', parentId: null, order: 9 }] }], NOW],
  ];

  it('equal those built from scratch after every step', () => {
    let snapshot = world();
    let tracked: TrackedModel = fullModel(rawOf(snapshot), flags);
    const base = { compareTitles: (x: string, y: string) => x.localeCompare(y), scope: null };
    const view = { query: '', filter: { prio: [], due: [] }, sort: 'manual' as const, hideDone: false, doneExpanded: true };
    const tree = (model: TrackedModel['model'], listId: string, now: number) => listTreeModel({ ...base, model, listId, now });
    const summary = (model: TrackedModel['model'], listId: string, now: number) => listSummaryModel({ ...base, model, listId, now, view });
    for (const list of ['l0', 'l1']) tree(tracked.model, list, NOW);
    let kept = 0;
    for (const [label, writes, now] of steps) {
      const before = tree(tracked.model, 'l0', NOW);
      snapshot = applyOptimistic(snapshot, [], writes, new Date(NOW).toISOString());
      const raw = rawOf(snapshot);
      tracked = nextModel(tracked, raw, flags);
      // Copies of the rows, so nothing kept by row object reaches the fresh side.
      const fresh = fullModel({ ...raw, tasks: raw.tasks.map((t) => ({ ...t })) }, flags).model;
      for (const list of ['l0', 'l1']) {
        const shown = tree(tracked.model, list, now);
        expect(shown, `${label}, ${list}`).toEqual(tree(fresh, list, now));
        expect(summary(tracked.model, list, now), `${label}, ${list} summary`).toEqual(summary(fresh, list, now));
        if (list === 'l0') kept += shown.open.filter((r) => before.open.includes(r)).length;
      }
    }
    // The steps must keep rows, not only rebuild them.
    expect(kept).toBeGreaterThan(5);
  });
});
