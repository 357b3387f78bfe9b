import { describe, expect, it } from 'vitest';
import { highestSiblingOrder, insertionPointOf, type PlacedTask } from './placement-index';
import { insertAt, replaceById } from './tree-index';

type Row = PlacedTask & { readonly title: string };

const LISTS = ['a', 'b', 'c'];

function sequence(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    return state / 2_147_483_648;
  };
}

// What a walk over rows with no carried placement (a fresh copy) finds must be what the carried one finds.
function expectAsWalked(rows: readonly Row[], label: string): void {
  const copy = [...rows];
  for (const list of LISTS) {
    expect(insertionPointOf(rows, list), label).toBe(insertionPointOf(copy, list));
    expect(highestSiblingOrder(rows, null, list), label).toBe(highestSiblingOrder(copy, null, list));
  }
  for (const { id } of rows.slice(0, 12)) expect(highestSiblingOrder(rows, id, 'a'), label).toBe(highestSiblingOrder(copy, id, 'a'));
}

describe('where a new task goes, carried over edits and inserts', () => {
  it.each([1, 2, 3])('matches a walk after every step of a random sequence, seed %i', (seed) => {
    const next = sequence(seed);
    const pick = <T,>(items: readonly T[]): T => items[Math.floor(next() * items.length)];
    let rows: readonly Row[] = Array.from({ length: 20 }, (_, i) => ({
      id: `t${i}`, listId: LISTS[i % 3], parentId: i > 4 && i % 3 === 0 ? `t${i - 4}` : null, order: i, deletedAt: null, title: '',
    }));
    let older: readonly Row[] = rows;
    for (let step = 0; step < 300; step += 1) {
      // Half the steps start from the array before the last one, as a read-back does from the base under a paint.
      const from = next() < 0.3 ? older : rows;
      const task = pick(from);
      let made: readonly Row[];
      switch (Math.floor(next() * 7)) {
        case 0: made = replaceById(from, [task.id], (t) => ({ ...t, title: `x${step}` })); break;
        case 1: made = replaceById(from, [task.id], (t) => ({ ...t, order: Math.floor(next() * 40) - 5 })); break;
        case 2: made = replaceById(from, [task.id], (t) => ({ ...t, listId: pick(LISTS) })); break;
        case 3: made = replaceById(from, [task.id], (t) => ({ ...t, deletedAt: t.deletedAt === null ? 'gone' : null })); break;
        case 4: made = replaceById(from, [task.id, pick(from).id], (t) => ({ ...t, parentId: next() < 0.5 ? null : pick(from).id })); break;
        default: {
          const listId = pick(LISTS);
          const row: Row = { id: `n${step}`, listId, parentId: next() < 0.3 ? task.id : null, order: step, deletedAt: next() < 0.1 ? 'gone' : null, title: '' };
          made = insertAt(from, insertionPointOf(from, listId), row);
        }
      }
      expectAsWalked(made, `step ${step}`);
      older = from;
      rows = made;
    }
  });
});
