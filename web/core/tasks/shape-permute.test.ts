import { describe, expect, it } from 'vitest';
import { t, type T } from './test-fixtures';
import { carryPermutation, isIndexed, positionOf, splitTasks, treeIndexOf } from './tree-index';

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
  });
});
