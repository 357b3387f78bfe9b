import { describe, expect, it } from 'vitest';
import { t, type T } from './test-fixtures';
import { carryPermutation, isIndexed, liveRowOf, positionOf, replaceById, splitTasks, treeIndexOf } from './tree-index';

const GONE = '2026-01-01T00:00:00.000Z';
const rows = [
  t('a'), t('b'), t('b1', { parentId: 'b' }), t('x', { deletedAt: GONE }), t('c'), t('c1', { parentId: 'c' }),
  t('c2', { parentId: 'c', deletedAt: GONE }), t('d'), t('e'),
];
const ids = (tasks: readonly T[]) => tasks.map((row) => row.id);

// What a carried index must answer: the same as a fresh build of the same rows.
function readings(tasks: readonly T[]) {
  const { byId, children } = treeIndexOf(tasks);
  const split = splitTasks(tasks);
  return {
    byId: [...byId].map(([id, row]) => [id, row.id]),
    children: [...children].map(([parent, kids]): [string | null, string[]] => [parent, ids(kids)]).sort(([a], [b]) => String(a).localeCompare(String(b))),
    any: tasks.map((row) => positionOf(tasks, row.id)),
    live: tasks.map((row) => positionOf(tasks, row.id, true)),
    rows: tasks.map((row) => liveRowOf(tasks, row.id) === byId.get(row.id)),
    split: [ids(split.live), ids(split.deleted)],
  };
}

describe('carryPermutation', () => {
  // Each case re-places a window of the rows: a subtree moved as one, a deleted row inside, the ends.
  const cases: [string, string[]][] = [
    ['a root and its subtree swap with the next', ['a', 'c', 'c1', 'c2', 'x', 'b', 'b1', 'd', 'e']],
    ['the first and the last rows', ['e', 'b', 'b1', 'x', 'c', 'c1', 'c2', 'd', 'a']],
    ['two rows side by side', ['a', 'b', 'b1', 'x', 'c', 'c1', 'c2', 'e', 'd']],
    ['a child before its parent', ['a', 'b1', 'b', 'x', 'c', 'c1', 'c2', 'd', 'e']],
  ];

  it.each(cases)('carries an index that reads as a fresh one: %s', (_label, order) => {
    const prev = [...rows];
    treeIndexOf(prev);
    splitTasks(prev);
    const next = order.map((id) => prev.find((row) => row.id === id) as T);
    carryPermutation(prev, next);
    expect(isIndexed(next)).toBe(true);
    expect(readings(next)).toEqual(readings(next.map((row) => ({ ...row }))));
  });

  it('leaves rows that are not the same rows, or an array without an index, to a fresh build', () => {
    const prev = [...rows];
    const reversed = [...prev].reverse();
    carryPermutation(prev, reversed);
    treeIndexOf(prev);
    const changed = [...prev];
    changed[0] = t('a', { title: 'new' });
    carryPermutation(prev, changed);
    const repeated = [...prev.slice(0, -1), prev[0]];
    carryPermutation(prev, repeated);
    expect([isIndexed(reversed), isIndexed(changed), isIndexed(repeated)]).toEqual([false, false, false]);
    // Rows looked up on the older array are not handed out for other rows.
    liveRowOf(prev, 'a');
    const edited = replaceById(prev, ['a'], (row) => ({ ...row, title: 'edited' }));
    expect([liveRowOf(changed, 'a')?.title, liveRowOf(edited, 'a')?.title]).toEqual(['new', 'edited']);
  });

  // Moves one after another fold into one layer until it is full, then stack
  // another: past both limits every version still reads as a fresh build,
  // older versions included.
  it('reads as a fresh index through a long run of moves', () => {
    let state = 7;
    const random = (n: number) => {
      state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
      return Math.floor((state / 2_147_483_648) * n);
    };
    const many: T[] = [];
    for (let k = 0; k < 400; k += 1) {
      many.push(t(`r${k}`, k % 9 === 4 ? { deletedAt: GONE } : {}));
      if (k % 3 === 0) many.push(t(`r${k}c`, { parentId: `r${k}` }));
    }
    let tasks: readonly T[] = many;
    treeIndexOf(tasks);
    splitTasks(tasks);
    const kept: (readonly T[])[] = [];
    for (let step = 0; step < 700; step += 1) {
      const from = random(tasks.length - 1);
      const to = Math.min(tasks.length, from + 2 + random(4));
      const window = tasks.slice(from, to);
      for (let k = window.length - 1; k > 0; k -= 1) {
        const j = random(k + 1);
        [window[k], window[j]] = [window[j], window[k]];
      }
      const next = [...tasks.slice(0, from), ...window, ...tasks.slice(to)];
      carryPermutation(tasks, next);
      tasks = next;
      if (step % 97 === 0) kept.push(tasks);
      if (step % 23 === 0) expect(readings(tasks), `step ${step}`).toEqual(readings(tasks.map((row) => ({ ...row }))));
    }
    for (const version of kept) expect(readings(version)).toEqual(readings(version.map((row) => ({ ...row }))));
  });
});
