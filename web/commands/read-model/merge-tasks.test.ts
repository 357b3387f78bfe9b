import { describe, expect, it } from 'vitest';
import { changedInList } from '../../core/tasks/link-index';
import { treeIndexOf } from '../../core/tasks/tree-index';
import { mergeLinks, mergeTasksById } from './merge-tasks';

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

describe('mergeLinks over the links a paint shows', () => {
  const link = (taskId: string, listId: string, order: number) => ({ taskId, listId, order });
  const links = [link('a', 'l1', 0), link('b', 'l1', 1), link('c', 'l2', 0), link('d', 'l1', 2)];
  const swap = (m: { taskId: string; order: number }) => (m.taskId === 'a' ? 1 : m.taskId === 'b' ? 0 : m.order);
  const painted = changedInList(links, 'l1', (m) => (swap(m) === m.order ? m : { ...m, order: swap(m) }));
  const readBack = [link('b', 'l1', 0), link('a', 'l1', 1), link('d', 'l1', 2)];
  // The paint is kept only when it differs from the base where the read-back read, and reads the same there.
  it.each([
    ['the paint of the same reorder', painted, true],
    ['a paint of another order', changedInList(links, 'l1', (m) => (m.taskId === 'd' ? { ...m, order: 5 } : m)), false],
    ['a paint that also changed a link the read-back did not read', changedInList(painted, 'l2', (m) => ({ ...m, order: 3 })), false],
    ['an array the notes do not relate to the base', painted.map((m) => ({ ...m })), false],
  ])('%s', (_label, shown, kept) => {
    const merged = mergeLinks(links, readBack, new Set(), new Set(['l1']), shown);
    expect(merged === shown).toBe(kept);
    expect(merged).toEqual(mergeLinks(links, readBack, new Set(), new Set(['l1'])));
  });
});
