import { describe, expect, it } from 'vitest';
import type { TreeTask } from './live';
import { insertAt, positionOf, replaceById, treeIndexOf } from './tree-index';

type Row = TreeTask & { readonly id: string; readonly title: string };

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

const byKey = <T,>(entries: Iterable<[string | null, T]>) => [...entries].sort(([a], [b]) => String(a).localeCompare(String(b)));

// The carried index must read as a fresh build of the same rows, entry order included where it means array order.
function expectFresh(rows: readonly Row[], label: string): void {
  const carried = treeIndexOf(rows);
  const fresh = treeIndexOf([...rows]);
  expect([...carried.byId], label).toEqual([...fresh.byId]);
  expect(carried.byId.size, label).toBe(fresh.byId.size);
  expect(byKey(carried.children), label).toEqual(byKey(fresh.children));
  expect(carried.children.size, label).toBe(fresh.children.size);
  const copy = [...rows];
  for (const { id } of rows) {
    expect(positionOf(rows, id), label).toBe(positionOf(copy, id));
    expect(positionOf(rows, id, true), label).toBe(positionOf(copy, id, true));
  }
}

describe('the tree index carried over inserts', () => {
  // Long runs cross the point where the inserts are folded into a fresh
  // build; a third of the inserts start from the array before the last, as
  // a read-back does from the base under a paint.
  it.each([1, 2, 3])('reads as a fresh build after every insert of a random run, seed %i', (seed) => {
    const next = sequence(seed);
    let rows: readonly Row[] = Array.from({ length: 12 }, (_, i) => ({
      id: `t${i}`, title: '', parentId: i > 3 && i % 2 === 0 ? `t${i - 3}` : null, deletedAt: i === 5 ? 'gone' : null,
    }));
    treeIndexOf(rows);
    let older = rows;
    for (let n = 0; n < 80; n += 1) {
      const from = next() < 0.3 ? older : rows;
      const parent = next() < 0.4 ? from[Math.floor(next() * from.length)].id : null;
      const row: Row = { id: `n${n}`, title: '', parentId: parent, deletedAt: next() < 0.15 ? 'gone' : null };
      let made: readonly Row[] = insertAt(from, Math.floor(next() * (from.length + 1)), row);
      if (next() < 0.3) made = replaceById(made, [made[Math.floor(next() * made.length)].id], (t) => ({ ...t, title: `x${n}` }));
      expectFresh(made, `insert ${n}`);
      older = from;
      rows = made;
    }
  });
});
