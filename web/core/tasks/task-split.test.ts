import { describe, expect, it } from 'vitest';
import type { TreeTask } from './live';
import { insertAt, replaceById, splitTasks } from './tree-index';

type Row = TreeTask & { readonly id: string; readonly title: string };

describe('the live and deleted rows carried with a task array', () => {
  // Live and deleted rows inserted at the front, the middle and the end, each
  // followed by an edit, which finds its row's place through the carried counts.
  it.each([
    ['live rows', () => null],
    ['deleted rows', () => 'gone'],
    ['both in turn', (n: number) => (n % 2 === 0 ? null : 'gone')],
  ])('match a fresh split after inserts of %s and edits', (_label, deletedAt) => {
    let rows: readonly Row[] = Array.from({ length: 9 }, (_, i) => ({ id: `t${i}`, title: '', deletedAt: i % 4 === 0 ? 'gone' : null }));
    splitTasks(rows);
    for (let n = 0; n < 24; n += 1) {
      const at = [0, Math.floor(rows.length / 2), rows.length][n % 3];
      rows = insertAt(rows, at, { id: `n${n}`, title: '', deletedAt: deletedAt(n) });
      rows = replaceById(rows, [rows[(n * 7) % rows.length].id], (t) => ({ ...t, title: `x${n}` }));
      const fresh = splitTasks([...rows]);
      const carried = splitTasks(rows);
      expect([carried.live, carried.deleted], `insert ${n}`).toEqual([fresh.live, fresh.deleted]);
    }
  });
});
