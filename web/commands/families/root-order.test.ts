// A list's root order carried over from the link array a reorder was made
// from must equal a fresh sort of the same links, whatever changed between.
import { describe, expect, it } from 'vitest';
import type { Membership, Task } from '../../core/records/records';
import { changedInList, replaceLinks } from '../../core/tasks/link-index';
import { replaceById } from '../../core/tasks/tree-index';
import { makeSnapshot, makeTask } from '../testing/fixtures';
import { rootOrderOf } from './root-order';

const LISTS = ['a', 'b'];

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

// Roots, subtasks and a deleted row, each linked to one or both lists with tied and gapped orders.
function world(next: () => number): { tasks: readonly Task[]; links: readonly Membership[] } {
  const tasks: Task[] = [];
  const links: Membership[] = [];
  for (let i = 0; i < 24; i += 1) {
    const parent = i > 3 && next() < 0.3 ? tasks[Math.floor(next() * tasks.length)].id : null;
    tasks.push(makeTask({ id: `t${i}`, parentId: parent, deletedAt: next() < 0.1 ? '2026-03-01T10:00:00.000Z' : null }));
    for (const listId of LISTS) if (next() < 0.6) links.push({ taskId: `t${i}`, listId, order: Math.floor(next() * 12) });
  }
  return { tasks, links };
}

const order = (tasks: readonly Task[], links: readonly Membership[], listId: string) => rootOrderOf(makeSnapshot({ tasks, memberships: links }), listId);
// Copies carry no notes and no tree key: the order is sorted afresh.
const fresh = (tasks: readonly Task[], links: readonly Membership[], listId: string) => order([...tasks], [...links], listId);

type Step = (next: () => number, tasks: readonly Task[], links: readonly Membership[]) => { tasks: readonly Task[]; links: readonly Membership[] };
const pick = <T>(next: () => number, rows: readonly T[]) => rows[Math.floor(next() * rows.length)];

const steps: Step[] = [
  // A move as the paint makes it: the list's roots in their new order, given orders 0, 1, …
  (next, tasks, links) => {
    const listId = pick(next, LISTS);
    const ids = order(tasks, links, listId);
    if (ids.length < 2) return { tasks, links };
    const [moved] = ids.splice(Math.floor(next() * ids.length), 1);
    ids.splice(Math.floor(next() * (ids.length + 1)), 0, moved);
    const at = new Map(ids.map((id, i) => [id, i]));
    return { tasks, links: changedInList(links, listId, (m) => ((at.get(m.taskId) ?? m.order) === m.order ? m : { ...m, order: at.get(m.taskId) as number })) };
  },
  // A few links of either list take new orders (ties with others included).
  (next, tasks, links) => {
    const positions = [0, 1, 2].map(() => Math.floor(next() * links.length));
    return { tasks, links: replaceLinks(links, positions, (m) => ({ ...m, order: Math.floor(next() * 12) })) };
  },
  // A link changes its task: the held order no longer applies.
  (next, tasks, links) => ({ tasks, links: replaceLinks(links, [Math.floor(next() * links.length)], (m) => ({ ...m, taskId: pick(next, tasks).id })) }),
  // A task edited in place keeps the tree; one re-parented or restored changes it.
  (next, tasks, links) => ({ tasks: replaceById(tasks, [pick(next, tasks).id], (t) => ({ ...t, title: `${t.title}!` })), links }),
  (next, tasks, links) => {
    const parentId = next() < 0.5 ? null : pick(next, tasks).id;
    return { tasks: replaceById(tasks, [pick(next, tasks).id], (t) => (t.id === parentId ? t : { ...t, parentId, deletedAt: null })), links };
  },
];

describe('a list root order carried across reorders', () => {
  it('equals a fresh sort after any sequence of reorders and edits', () => {
    for (let seed = 1; seed <= 200; seed += 1) {
      const next = sequence(seed);
      let { tasks, links } = world(next);
      for (const listId of LISTS) order(tasks, links, listId);
      for (let step = 0; step < 12; step += 1) {
        const weights = [0.45, 0.2, 0.05, 0.2, 0.1];
        let r = next();
        const which = weights.findIndex((w) => (r -= w) < 0);
        ({ tasks, links } = steps[which < 0 ? 0 : which](next, tasks, links));
        for (const listId of LISTS) {
          expect(order(tasks, links, listId), `seed ${seed} step ${step} list ${listId}`).toEqual(fresh(tasks, links, listId));
        }
      }
    }
  });

  it('hands each caller its own copy', () => {
    const tasks = [makeTask({ id: 'x' }), makeTask({ id: 'y' })];
    const links = [{ taskId: 'y', listId: 'a', order: 0 }, { taskId: 'x', listId: 'a', order: 0 }];
    order(tasks, links, 'a').reverse();
    expect(order(tasks, links, 'a')).toEqual(['x', 'y']);
  });
});
