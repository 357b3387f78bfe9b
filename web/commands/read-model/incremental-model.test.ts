import { describe, expect, it } from 'vitest';
import { derivationOf, positionsBetween } from '../../core/records/derived-rows';
import type { Membership, Task } from '../../core/records/records';
import { changedInList, linksOfList, linksOfTask } from '../../core/tasks/link-index';
import { outlineOrder } from '../../core/tasks/outline-order';
import { outlineOrderAfterMove } from '../../core/tasks/outline-window';
import { splitTasks, treeIndexOf } from '../../core/tasks/tree-index';
import { applyOptimistic } from '../optimistic';
import { rootInsertMemberships, withMemberships, type DataSnapshot } from '../snapshot';
import type { WriteOp } from '../store-shapes';
import { fullModel, nextModel, type TrackedModel } from './incremental-model';
import { mergeLinks, mergeTasksById } from './merge-tasks';
import { splitSnapshot } from './read-base';
import { diffRows } from './row-diff';
import { lock, makeList, makeProject, makeTask } from './test-records';
import type { ReadModelRaw, SessionFlags, WorkspaceModel } from './workspace-model';

const NOW = '2026-03-01T10:00:00.000Z';
const LISTS = ['l0', 'l1', 'l2', 'l3'];

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

// l1 is locked itself and l2 sits in a locked project, so hiding and the
// assistant's exclusions are in play; l3 has no tasks at first.
function world(): DataSnapshot {
  const tasks: Task[] = [];
  const memberships: Membership[] = [];
  for (let i = 0; i < 24; i += 1) {
    const listId = LISTS[i % 3];
    const parentId = i > 5 && i % 4 === 0 ? `t${i - 3}` : null;
    tasks.push(makeTask({ id: `t${i}`, listId, parentId, order: i }));
    if (parentId === null) memberships.push({ taskId: `t${i}`, listId, order: i });
  }
  return {
    tasks, memberships,
    lists: LISTS.map((id, order) => makeList({ id, order })),
    projects: [makeProject({ id: 'p' })],
    listProjects: [{ listId: 'l2', projectId: 'p' }],
    tags: [],
  };
}

type Step =
  | { readonly writes: readonly WriteOp[] }
  | { readonly reread: string }
  | { readonly readNew: string; readonly listId: string }
  | { readonly relink: string; readonly painted: boolean }
  | { readonly commit: readonly WriteOp[]; readonly fails: boolean };

// One random step: the writes commands make (edits, completion, moves,
// creation, deletion and restore, list membership), or a task read back by id.
function randomStep(next: () => number, s: DataSnapshot, created: number): Step {
  const pick = <T,>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
  const task = pick(s.tasks);
  const list = pick(LISTS);
  switch (Math.floor(next() * 14)) {
    case 0: return { writes: [{ kind: 'task.update', id: task.id, patch: { title: `x${created}` } }] };
    case 1: return { writes: [{ kind: 'task.update', id: task.id, patch: { status: task.status === 'done' ? 'todo' : 'done' } }] };
    case 2: {
      const parent = next() < 0.4 ? null : pick(s.tasks).id;
      return { writes: [{ kind: 'task.move', updates: [{ id: task.id, parentId: parent === task.id ? null : parent, order: created }] }] };
    }
    case 3: {
      const parentId = next() < 0.3 ? task.id : null;
      return { writes: [{ kind: 'task.insert', row: { id: `n${created}`, listId: list, parentId, title: 'new' } }] };
    }
    case 4: return { writes: [{ kind: 'task.tombstoneSubtree', rootId: task.id }] };
    case 5: return { writes: [{ kind: 'task.untombstoneSubtree', rootId: task.id, stamp: NOW }] };
    case 6: return { writes: [{ kind: 'task.setLists', taskId: task.id, listIds: next() < 0.5 ? [list] : [task.listId, list] }] };
    case 7: return { writes: [{ kind: 'task.reorderInList', listId: list, ids: s.tasks.slice(0, 5).map((t) => t.id).reverse() }] };
    case 8: return { writes: [{ kind: 'membership.remove', taskId: task.id, listId: task.listId }] };
    case 9: return { writes: [{ kind: 'task.setHome', id: task.id, listId: list }] };
    case 10: return next() < 0.5 ? { reread: task.id } : { readNew: `r${created}`, listId: list };
    // Every other one painted first, as a move is, then read back.
    case 11: return { relink: list, painted: created % 2 === 0 };
    // Painted, then read back from the snapshot before the paint, as a commit settles, or dropped as one that failed.
    default: {
      const parentId = next() < 0.3 ? task.id : null;
      const fails = next() < 0.2;
      return next() < 0.5
        ? { commit: [{ kind: 'task.update', id: task.id, patch: { title: `c${created}`, status: task.status === 'done' ? 'todo' : 'done' } }], fails }
        : { commit: [{ kind: 'task.insert', row: { id: `c${created}`, listId: list, parentId, title: 'new', order: created } }], fails };
    }
  }
}

/** What a by-id read back after the commit gives: fresh rows of the touched tasks merged into the older snapshot. */
function settled(before: DataSnapshot, painted: DataSnapshot, writes: readonly WriteOp[]): DataSnapshot {
  const ids = new Set(writes.map((op) => (op.kind === 'task.insert' ? op.row.id : op.kind === 'task.update' ? op.id : '')));
  const fetched = painted.tasks.filter((t) => ids.has(t.id)).map((t) => ({ ...t }));
  const links = rootInsertMemberships(writes).map((m) => ({ ...m }));
  return withMemberships({ ...before, tasks: mergeTasksById(before.tasks, fetched, ids) }, links);
}

function applyStep(s: DataSnapshot, step: Step): DataSnapshot {
  if ('writes' in step) return applyOptimistic(s, [], step.writes, NOW);
  if ('commit' in step) return applyOptimistic(s, [], step.commit, NOW);
  // A by-id read back: the same values in a new row object at the same place,
  // or a row new to the window; a move's read-back of a list's memberships.
  if ('reread' in step) {
    const row = s.tasks.find((t) => t.id === step.reread) as Task;
    return { ...s, tasks: mergeTasksById(s.tasks, [{ ...row }], new Set([row.id])) };
  }
  if ('readNew' in step) {
    const row = makeTask({ id: step.readNew, listId: step.listId, order: 99 });
    return { ...s, tasks: mergeTasksById(s.tasks, [row], new Set([row.id])) };
  }
  return relinkedBack(s, step.relink, relinkRows(s, step.relink));
}

const relinkRows = (s: DataSnapshot, listId: string): Membership[] =>
  linksOfList(s.memberships, listId).map((m, at) => ({ ...m, order: at % 2 === 0 ? m.order : at * 10 }));
/** Two neighbouring roots of the list trade places, as a move up or down writes them. */
function swappedRows(s: DataSnapshot, listId: string, k: number): Membership[] {
  const links = [...linksOfList(s.memberships, listId)].sort((a, b) => a.order - b.order);
  if (links.length < 2) return links;
  const at = k % (links.length - 1);
  return links.map((m, i) => (i === at ? { ...m, order: links[at + 1].order } : i === at + 1 ? { ...m, order: links[at].order } : m));
}
const relinkTouch = (listId: string) => ({ taskIds: new Set<string>(), listIds: new Set([listId]) });

/** A move's read-back of a list's links; `shown` is what its paint shows, kept where the read-back reads the same. */
function relinkedBack(s: DataSnapshot, listId: string, fetched: readonly Membership[], shown?: DataSnapshot): DataSnapshot {
  const memberships = mergeLinks(s.memberships, fetched, new Set(), new Set([listId]), shown?.memberships);
  // As a move's reload does, the rows take the order a full read gives them, through the touched window.
  const tasks = outlineOrderAfterMove(s.tasks, s.tasks, memberships, s.memberships, s.lists, relinkTouch(listId), shown?.tasks);
  return { ...s, memberships, tasks };
}

/** The paint of the same relink: the links changed in place, the rows re-placed from the held array. */
function relinkPainted(s: DataSnapshot, listId: string, fetched: readonly Membership[]): DataSnapshot {
  const orders = new Map(fetched.map((m) => [m.taskId, m.order]));
  const memberships = changedInList(s.memberships, listId, (m) => (orders.get(m.taskId) === m.order ? m : { ...m, order: orders.get(m.taskId) as number }));
  return { ...s, memberships, tasks: outlineOrderAfterMove(s.tasks, s.tasks, memberships, s.memberships, s.lists, relinkTouch(listId)) };
}

const byKey = <T,>(entries: Iterable<[string | null, T]>) => [...entries].sort(([a], [b]) => String(a).localeCompare(String(b)));

// The indexes carried from array to array must read as a fresh build of the same rows.
function expectIndexesFresh(s: DataSnapshot, label: string): void {
  const carried = treeIndexOf(s.tasks);
  const fresh = treeIndexOf([...s.tasks]);
  expect([...carried.byId], label).toEqual([...fresh.byId]);
  expect(byKey(carried.children), label).toEqual(byKey(fresh.children));
  expect(carried.byId.size, label).toBe(fresh.byId.size);
  const split = splitTasks(s.tasks);
  const freshSplit = splitTasks([...s.tasks]);
  expect([split.live, split.deleted], label).toEqual([freshSplit.live, freshSplit.deleted]);
  const copy = [...s.memberships];
  for (const list of LISTS) expect(linksOfList(s.memberships, list), label).toEqual(linksOfList(copy, list));
  for (const task of s.tasks) expect(linksOfTask(s.memberships, task.id), label).toEqual(linksOfTask(copy, task.id));
}

const sorted = <T,>(entries: Iterable<[string, T]>) => [...entries].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));

// Map and set order carries no meaning for readers, so entries are compared sorted.
function comparable(model: WorkspaceModel) {
  return {
    tasks: model.tasks,
    rows: sorted(model.access.rows),
    orders: sorted([...model.taskOrderByList].map(([id, orders]): [string, unknown] => [id, sorted(orders)])),
    rootListIds: sorted(model.rootListIds),
    aiExcluded: [...model.aiExcludedTasks].sort(),
    lists: model.lists,
    projects: model.projects,
  };
}

const noShares: ReadModelRaw['shares'] = [];
const rawOf = (s: DataSnapshot, locks: ReadModelRaw['locks']): ReadModelRaw => ({ ...splitSnapshot(s), locks, shares: noShares });

describe('the incremental workspace model', () => {
  // Locked and unlocked sessions take different paths through visibility,
  // list ids and the assistant's exclusions; several seeds vary the mix.
  const cases: [string, SessionFlags, number][] = [];
  for (const seed of [1, 2, 3, 4]) {
    cases.push([`locked session, seed ${seed}`, { hasPin: true, unlocked: false }, seed]);
    cases.push([`unlocked session, seed ${seed}`, { hasPin: true, unlocked: true }, seed]);
  }
  expect(cases.length).toBeGreaterThanOrEqual(8);

  it.each(cases)('equals a full rebuild after every step of a random sequence: %s', (_label, flags, seed) => {
    const next = sequence(seed);
    const locks = [lock('list', 'l1'), lock('project', 'p')];
    let snapshot = world();
    let tracked: TrackedModel = fullModel(rawOf(snapshot, locks), flags);
    let patched = 0;
    let noted = 0;
    // Reorders read from the notes: a move's re-placed window.
    let reordered = 0;
    // The diff read from the arrays' notes must be the one a walk over copies finds.
    const checkDiffs = (before: ReadModelRaw, after: ReadModelRaw, label: string) => {
      const pairs = [[before.tasks, after.tasks], [before.deletedTasks, after.deletedTasks], [before.memberships, after.memberships]] as const;
      for (const [a, b] of pairs as readonly (readonly [readonly object[], readonly object[]])[]) {
        // Noted or not, the read and the walk agree; the count shows the notes are used.
        if (a === b) continue;
        const walked = diffRows([...a], [...b], Object.is, 1_000);
        const read = diffRows(a, b, Object.is, 1_000);
        if (positionsBetween(a, b) !== null || derivationOf(b)?.from === a) noted += 1;
        if (positionsBetween(a, b) !== null && walked?.reordered === true) reordered += 1;
        expect(read, label).toEqual(walked);
      }
    };
    for (let step = 0; step < 150; step += 1) {
      const move = randomStep(next, snapshot, step);
      const before = snapshot;
      snapshot = applyStep(snapshot, move);
      if ('relink' in move && move.painted) {
        const fetched = swappedRows(before, move.relink, step);
        const painted = relinkPainted(before, move.relink, fetched);
        const paintRaw = rawOf(painted, locks);
        tracked = nextModel(tracked, paintRaw, flags);
        expect(comparable(tracked.model), `paint of step ${step}`).toEqual(comparable(fullModel(paintRaw, flags).model));
        // The read-back that finds what the paint shows keeps the painted arrays, and reads as the plain merge.
        snapshot = relinkedBack(before, move.relink, fetched, painted);
        expect(snapshot.memberships, `step ${step}`).toBe(painted.memberships);
        expect(snapshot.tasks, `step ${step}`).toEqual(relinkedBack(before, move.relink, fetched).tasks);
      }
      if ('commit' in move) {
        const paintRaw = rawOf(snapshot, locks);
        checkDiffs(tracked.raw, paintRaw, `paint of step ${step}`);
        tracked = nextModel(tracked, paintRaw, flags);
        expect(comparable(tracked.model), `paint of step ${step}`).toEqual(comparable(fullModel(paintRaw, flags).model));
        // A failed commit drops its paint: the rows go back to the snapshot before it.
        snapshot = move.fails ? before : settled(before, snapshot, move.commit);
      }
      checkDiffs(tracked.raw, rawOf(snapshot, locks), `step ${step}`);
      // The order depends on the rows and links only, not on where the rows sat.
      if ('relink' in move) expect(outlineOrder([...snapshot.tasks].reverse(), snapshot.memberships, snapshot.lists)).toEqual(snapshot.tasks);
      const raw = rawOf(snapshot, locks);
      tracked = nextModel(tracked, raw, flags);
      if (tracked.index !== null) patched += 1;
      // A move's read-back re-places rows in the array, and is patched all the same.
      if ('relink' in move) expect(tracked.index, `step ${step}`).not.toBeNull();
      expect(comparable(tracked.model), `step ${step}`).toEqual(comparable(fullModel(raw, flags).model));
      expectIndexesFresh(snapshot, `indexes after step ${step}`);
    }
    // The sequence must exercise the patch, not only the fallback.
    expect(patched).toBeGreaterThan(100);
    expect(noted).toBeGreaterThan(50);
    expect(reordered).toBeGreaterThan(0);
  });

  it('keeps the visible rows when a reorder changed only memberships', () => {
    const snapshot = world();
    const flags = { hasPin: true, unlocked: true };
    const locks: ReadModelRaw['locks'] = [];
    const first = fullModel(rawOf(snapshot, locks), flags);
    const ids = linksOfList(snapshot.memberships, 'l0').map((m) => m.taskId).reverse();
    const moved = applyOptimistic(snapshot, [], [{ kind: 'task.reorderInList', listId: 'l0', ids }], NOW);
    const after = nextModel(first, rawOf(moved, locks), flags);
    expect(after.index).not.toBeNull();
    expect(after.model.tasks).toBe(first.model.tasks);
    expect(after.model.taskOrderByList.get('l0')?.get(ids[0])).toBe(0);
  });

  it('rebuilds when the lists, the locks or the session change', () => {
    const snapshot = world();
    const locks = [lock('list', 'l1')];
    const first = fullModel(rawOf(snapshot, locks), { hasPin: true, unlocked: false });
    const unlockedModel = nextModel(first, rawOf(snapshot, locks), { hasPin: true, unlocked: true });
    expect(unlockedModel.model.tasks.length).toBeGreaterThan(first.model.tasks.length);
    const relocked = nextModel(unlockedModel, rawOf(snapshot, []), { hasPin: true, unlocked: false });
    expect(relocked.model.tasks.length).toBe(snapshot.tasks.length);
  });
});
