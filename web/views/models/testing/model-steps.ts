// Test helper: a workspace of a few dozen tasks and the changes the edit path
// makes to it, one random step at a time, each read model made from the last
// one as the window makes it.
import type { Membership, Task } from '../../../core/records/records';
import { applyOptimistic } from '../../../commands/optimistic';
import type { DataSnapshot } from '../../../commands/snapshot';
import type { WriteOp } from '../../../commands/store-shapes';
import { fullModel, nextModel, type TrackedModel } from '../../../commands/read-model/incremental-model';
import { mergeTasksById } from '../../../commands/read-model/merge-tasks';
import { splitSnapshot } from '../../../commands/read-model/read-base';
import { makeList, makeTask } from '../../../commands/read-model/test-records';
import type { ReadModelRaw, SessionFlags, WorkspaceModel } from '../../../commands/read-model/workspace-model';

export const NOW = '2026-03-11T10:00:00.000Z';
const LISTS = ['l0', 'l1', 'l2'];
const DAYS = [null, '2026-03-02', '2026-03-11', '2026-03-12', '2026-03-13', '2026-03-17', '2026-04-20'];
// Upper and lower case tie under `byTitle`, so rows that compare equal must keep the model's order.
const TITLES = ['a', 'A', 'b', 'B', 'c'];
const LEVELS = ['none', 'low', 'medium', 'high'] as const;
export const byTitle = (a: string, b: string) => a.toLowerCase().localeCompare(b.toLowerCase());
const flags: SessionFlags = { hasPin: false, unlocked: true };

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

function world(): DataSnapshot {
  const tasks: Task[] = [];
  const memberships: Membership[] = [];
  for (let i = 0; i < 30; i += 1) {
    const listId = LISTS[i % 3] as string;
    const parentId = i > 5 && i % 4 === 0 ? `t${i - 3}` : null;
    tasks.push(makeTask({ id: `t${i}`, listId, parentId, order: i, title: TITLES[i % TITLES.length], dueDate: DAYS[i % DAYS.length] ?? null }));
    if (parentId === null) memberships.push({ taskId: `t${i}`, listId, order: i });
  }
  return { tasks, memberships, lists: LISTS.map((id, order) => makeList({ id, order })), projects: [], listProjects: [], tags: [] };
}

// The changes the edit path makes (field edits, completion, creation, deletion,
// a new parent, list membership) and a row read back by id.
function step(next: () => number, s: DataSnapshot, n: number): DataSnapshot {
  const pick = <T,>(items: readonly T[]): T => items[Math.floor(next() * items.length)] as T;
  const task = pick(s.tasks);
  const write = (op: WriteOp) => applyOptimistic(s, [], [op], NOW);
  switch (Math.floor(next() * 10)) {
    case 0: return write({ kind: 'task.update', id: task.id, patch: { title: pick(TITLES) } });
    case 1: return write({ kind: 'task.update', id: task.id, patch: { status: task.status === 'done' ? 'todo' : 'done', completedAt: task.status === 'done' ? null : NOW } });
    case 2: return write({ kind: 'task.update', id: task.id, patch: { dueDate: pick(DAYS) } });
    case 3: return write({ kind: 'task.update', id: task.id, patch: { importance: pick(LEVELS), urgency: pick(LEVELS) } });
    case 4: return write({ kind: 'task.insert', row: { id: `n${n}`, listId: pick(LISTS), parentId: next() < 0.4 ? task.id : null, title: pick(TITLES), dueDate: pick(DAYS) } });
    case 5: return write(next() < 0.5 ? { kind: 'task.tombstoneSubtree', rootId: task.id } : { kind: 'task.untombstoneSubtree', rootId: task.id, stamp: NOW });
    case 6: {
      const parent = next() < 0.4 ? null : pick(s.tasks).id;
      return write({ kind: 'task.move', updates: [{ id: task.id, parentId: parent === task.id ? null : parent, order: n }] });
    }
    case 7: return write({ kind: 'task.setLists', taskId: task.id, listIds: next() < 0.5 ? [task.listId] : [task.listId, pick(LISTS)] });
    default: return { ...s, tasks: mergeTasksById(s.tasks, [{ ...task }], new Set([task.id])) };
  }
}

// Locks and shares keep their identity, as the window's do, so the model is patched.
const noShares: ReadModelRaw['shares'] = [];
const noLocks: ReadModelRaw['locks'] = [];
const rawOf = (s: DataSnapshot): ReadModelRaw => ({ ...splitSnapshot(s), locks: noLocks, shares: noShares });

/**
 * The first model and `steps` more, each made from the one before after a
 * random change; every fifth is built whole, as after another window's change.
 */
export function* modelSteps(seed: number, steps: number): Generator<WorkspaceModel> {
  const next = sequence(seed);
  let snapshot = world();
  let tracked: TrackedModel = fullModel(rawOf(snapshot), flags);
  yield tracked.model;
  for (let n = 0; n < steps; n += 1) {
    snapshot = step(next, snapshot, n);
    tracked = n % 5 === 4 ? fullModel(rawOf(snapshot), flags) : nextModel(tracked, rawOf(snapshot), flags);
    yield tracked.model;
  }
}
