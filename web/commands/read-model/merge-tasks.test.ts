import { describe, expect, it } from 'vitest';
import { treeIndexOf } from '../../core/tasks/tree-index';
import { mergeTasksById } from './merge-tasks';

const row = (id: string, listId: string, title = id) => ({ id, listId, title });
const base = [row('a', 'l1'), row('b', 'l2'), row('c', 'l1'), row('d', 'l3')];
const ids = (rows: { id: string; title: string }[]) => rows.map((r) => (r.title === r.id ? r.id : `${r.id}:${r.title}`));

describe('mergeTasksById', () => {
  // Placement is the trap: a new row must land after its list's last row, not at the end.
  it.each([
    ['replaces a fetched row in place', [row('b', 'l2', 'B')], ['b'], ['a', 'b:B', 'c', 'd']],
    ['drops a row the store no longer answers', [], ['c'], ['a', 'b', 'd']],
    ['puts a new row after the last row of its list', [row('n', 'l1')], ['n'], ['a', 'b', 'c', 'n', 'd']],
    ['appends a new row of a list with no rows', [row('n', 'l9')], ['n'], ['a', 'b', 'c', 'd', 'n']],
    ['keeps two new rows of one list in fetch order', [row('n', 'l2'), row('m', 'l2')], ['n', 'm'], ['a', 'b', 'n', 'm', 'c', 'd']],
    ['ignores a fetched row outside the id set', [row('a', 'l1', 'stale'), row('b', 'l2')], ['b'], ['a', 'b', 'c', 'd']],
  ])('%s', (_label, fetched, idSet, expected) => {
    const merged = mergeTasksById(base, fetched, new Set(idSet));
    expect(ids(merged)).toEqual(expected);
    // A base with an index merges through it, to the same rows.
    const indexed = [...base];
    treeIndexOf(indexed);
    expect(ids(mergeTasksById(indexed, fetched, new Set(idSet)))).toEqual(expected);
  });

  it('places a new row after a replaced row of its list that moved there', () => {
    const merged = mergeTasksById(base, [row('d', 'l1', 'moved'), row('n', 'l1')], new Set(['d', 'n']));
    expect(ids(merged)).toEqual(['a', 'b', 'c', 'd:moved', 'n']);
  });
});
