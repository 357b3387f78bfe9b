// The window a move re-places must give the very order the whole outline
// walk gives: random outlines (roots in one or two lists, subtasks two
// levels deep, a deleted row, a root in no list) and random moves.
import { describe, expect, it } from 'vitest';
import { outlineOrder } from './outline-order';
import { outlineOrderAfterMove, outlineWindow, type OutlineTouch } from './outline-window';
import { positionOf, replaceById } from './tree-index';
import { splitTasks } from './task-split';
import { changedInList } from './link-index';
import { positionsBetween } from '../records/derived-rows';

type Row = { id: string; parentId: string | null; order: number; createdAt: string; deletedAt: string | null; listId: string };
type Link = { taskId: string; listId: string; order: number };
const STAMP = '2026-03-01T10:00:00.000Z';
const lists = ['a', 'b', 'c'].map((id, order) => ({ id, order, createdAt: STAMP, deletedAt: id === 'c' ? STAMP : null }));

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

function world(next: () => number): { tasks: readonly Row[]; links: Link[] } {
  const rows: Row[] = [];
  const links: Link[] = [];
  for (let i = 0; i < 30; i += 1) {
    const roots = rows.filter((r) => r.parentId === null);
    const under = i > 4 && next() < 0.45 ? rows[Math.floor(next() * rows.length)] : null;
    const listId = under?.listId ?? (next() < 0.5 ? 'a' : 'b');
    rows.push({ id: `t${i}`, parentId: under?.id ?? null, order: i % 7, createdAt: STAMP, deletedAt: i === 9 ? STAMP : null, listId });
    if (under === null && i !== 13) {
      links.push({ taskId: `t${i}`, listId, order: roots.length });
      if (next() < 0.2) links.push({ taskId: `t${i}`, listId: listId === 'a' ? 'b' : 'a', order: roots.length + 1 });
    }
  }
  const tasks = outlineOrder(rows, links, lists);
  positionOf(tasks, 't0'); // indexed, as the held snapshot's array is
  return { tasks, links };
}

type Move = { tasks: readonly Row[]; links: Link[]; touch: OutlineTouch };

// The writes of the outline commands: a list's roots renumbered with one
// moved, a subtask's siblings renumbered, an indent, an outdent.
function randomMove(next: () => number, tasks: readonly Row[], links: readonly Link[]): Move | null {
  const live = tasks.filter((t) => t.deletedAt === null);
  const task = live[Math.floor(next() * live.length)];
  const change = (ids: string[], f: (t: Row) => Row) => replaceById(tasks, ids, f);
  const kind = Math.floor(next() * 4);
  if (kind === 0) {
    const listId = next() < 0.5 ? 'a' : 'b';
    const order = links.filter((m) => m.listId === listId).sort((x, y) => x.order - y.order).map((m) => m.taskId);
    if (order.length < 2) return null;
    const from = Math.floor(next() * order.length);
    const [moved] = order.splice(from, 1);
    order.splice(Math.floor(next() * (order.length + 1)), 0, moved);
    const renumbered = (m: Link) => (m.listId === listId && order.indexOf(m.taskId) !== m.order ? { ...m, order: order.indexOf(m.taskId) } : m);
    // Half the reorders as the paint makes them: the links replaced in place, with a note of where.
    const out = next() < 0.5 ? links.map(renumbered) : (changedInList(links, listId, renumbered) as Link[]);
    return { tasks, links: out, touch: { taskIds: new Set(), listIds: new Set([listId]) } };
  }
  if (kind === 1 && task.parentId !== null) {
    const sibs = live.filter((t) => t.parentId === task.parentId).sort((x, y) => x.order - y.order);
    const ids = sibs.map((t) => t.id).reverse();
    return { tasks: change(ids, (t) => ({ ...t, order: ids.indexOf(t.id) })), links: [...links], touch: { taskIds: new Set(ids), listIds: new Set() } };
  }
  if (kind === 2) {
    const at = live.indexOf(task);
    const target = live[at - 1];
    if (target === undefined || target.listId !== task.listId) return null;
    const gone = links.filter((m) => m.taskId === task.id);
    return {
      tasks: change([task.id], (t) => ({ ...t, parentId: target.id, order: 99 })),
      links: links.filter((m) => m.taskId !== task.id),
      touch: { taskIds: new Set([task.id]), listIds: new Set(gone.map((m) => m.listId)) },
    };
  }
  if (kind === 3 && task.parentId !== null) {
    const order = links.filter((m) => m.listId === task.listId).length;
    return {
      tasks: change([task.id], (t) => ({ ...t, parentId: null })),
      links: [...links, { taskId: task.id, listId: task.listId, order }],
      touch: { taskIds: new Set([task.id]), listIds: new Set([task.listId]) },
    };
  }
  return null;
}

/** 1 when a note names every position where `after` differs from `before` (0 when none says); fails the test when it misses one. */
function coveredByNote(before: readonly object[], after: readonly object[]): number {
  const noted = before === after ? null : positionsBetween(before, after);
  if (noted === null) return 0;
  const positions = new Set(noted);
  for (let at = 0; at < after.length; at += 1) if (before[at] !== after[at]) expect(positions.has(at), `position ${at}`).toBe(true);
  return 1;
}

describe('a move re-placed through its window', () => {
  it('gives the order of the whole outline walk', () => {
    let windowed = 0;
    let moves = 0;
    let noted = 0;
    let kept = 0;
    for (let seed = 1; seed <= 300; seed += 1) {
      const next = sequence(seed);
      let { tasks, links } = world(next);
      for (let step = 0; step < 6; step += 1) {
        const move = randomMove(next, tasks, links);
        if (move === null) continue;
        moves += 1;
        const whole = outlineOrder(move.tasks, move.links, lists);
        const liveBefore = splitTasks(move.tasks).live;
        const near = outlineWindow(tasks, move.tasks, move.links, links, lists, move.touch);
        if (near !== null) {
          windowed += 1;
          expect(near.map((t) => t.id), `seed ${seed} step ${step}`).toEqual(whole.map((t) => t.id));
          // Readers compare only the noted positions: they must hold every re-placed row, in the array and its live rows.
          noted += coveredByNote(move.tasks, near) + coveredByNote(liveBefore, splitTasks(near).live);
          // A read-back that finds the rows its paint placed keeps the painted array; one that differs anywhere does not.
          const again = outlineOrderAfterMove(tasks, move.tasks, move.links, links, lists, move.touch, near);
          expect(again.map((t) => t.id)).toEqual(whole.map((t) => t.id));
          if (near !== move.tasks) {
            expect(again, `seed ${seed} step ${step}`).toBe(near);
            kept += 1;
            const other = near[(seed * 7 + step) % near.length].id;
            const changed = replaceById(near, [other], (t) => ({ ...t }));
            const notShown = outlineOrderAfterMove(tasks, move.tasks, move.links, links, lists, move.touch, changed);
            expect(notShown).not.toBe(changed);
            expect(notShown.map((t) => t.id)).toEqual(whole.map((t) => t.id));
          }
        }
        const placed = outlineOrderAfterMove(tasks, move.tasks, move.links, links, lists, move.touch);
        expect(placed.map((t) => t.id)).toEqual(whole.map((t) => t.id));
        positionOf(placed, 't0');
        tasks = placed;
        links = move.links;
      }
    }
    // Both paths must be taken often, or the comparison proves little.
    expect(moves).toBeGreaterThan(600);
    expect(windowed).toBeGreaterThan(moves / 3);
    expect(windowed).toBeLessThan(moves);
    expect(noted).toBeGreaterThan(windowed / 2);
    expect(kept).toBeGreaterThan(windowed / 3);
  });

  it('keeps the array when nothing moved', () => {
    const { tasks, links } = world(sequence(7));
    expect(outlineWindow(tasks, tasks, links, links, lists, { taskIds: new Set(), listIds: new Set(['a']) })).toBe(tasks);
  });
});
