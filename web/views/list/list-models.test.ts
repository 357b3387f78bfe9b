import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { ListViewState } from '../../core/task-list';
import { listBodyKind, normaliseListFilter, type ListBodyInput } from './list-body-kind';
import { listTreeModel, subtreeIds } from './list-tree';

const NOW = '2026-03-10T15:00:00.000Z';
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const noFilter = { prio: [], due: [] };
const unlocked = { hasPin: true, unlocked: true };

// List a: p (with children c1, c2 and grandchild g), q done, r; list b is empty; list z is locked.
function model(session = unlocked, extra: Partial<Parameters<typeof makeRaw>[0]> = {}) {
  return buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'a', title: 'A' }), makeList({ id: 'b' }), makeList({ id: 'z' })],
    projects: [makeProject({ id: 'pr' })],
    listProjects: [{ listId: 'b', projectId: 'pr' }],
    locks: [lock('list', 'z')],
    tasks: [
      makeTask({ id: 'p', listId: 'a', title: 'parent' }),
      makeTask({ id: 'c1', listId: 'a', parentId: 'p', order: 0 }),
      makeTask({ id: 'c2', listId: 'a', parentId: 'p', order: 1 }),
      makeTask({ id: 'g', listId: 'a', parentId: 'c1' }),
      makeTask({ id: 'q', listId: 'a', status: 'done', title: 'done one' }),
      makeTask({ id: 'r', listId: 'a', title: 'last' }),
      makeTask({ id: 'k', listId: 'z' }),
    ],
    memberships: [
      { taskId: 'r', listId: 'a', order: 0 }, { taskId: 'p', listId: 'a', order: 1 },
      { taskId: 'q', listId: 'a', order: 2 }, { taskId: 'k', listId: 'z', order: 0 },
    ],
    ...extra,
  }), session);
}

describe('listBodyKind', () => {
  const input = (over: Partial<ListBodyInput>): ListBodyInput => ({
    model: model(), loaded: true, error: false, listId: 'a', scope: null, query: '', filter: noFilter, ...over,
  });
  // First rule that holds wins: an unloaded model says nothing about lists yet.
  it.each<[string, Partial<ListBodyInput>, string]>([
    ['before the first load', { loaded: false, model: buildWorkspaceModel(makeRaw({}), unlocked) }, 'loading'],
    ['a failed first load', { loaded: false, error: true }, 'load-error'],
    ['no lists at all', { model: buildWorkspaceModel(makeRaw({}), unlocked) }, 'no-lists'],
    ['a deleted list', { listId: 'gone' }, 'deleted-subject'],
    ['a smart list id is not a deleted list', { listId: 'sl_x' }, 'empty-list'],
    ['a list hidden by the lock', { listId: 'z', model: model({ hasPin: true, unlocked: false }) }, 'locked'],
    ['all lists in a project without tasks', { listId: 'all', scope: 'pr' }, 'scoped-empty'],
    ['a search that hides every open task', { query: 'zzz', shownOpen: 0 }, 'filtered-empty'],
    ['a filter that hides every open task', { filter: { prio: ['do'], due: [] }, shownOpen: 0 }, 'filtered-empty'],
    ['an empty list', { listId: 'b' }, 'empty-list'],
    ['open tasks', {}, 'rows'],
  ])('%s', (_label, over, kind) => {
    expect(listBodyKind(input(over)).kind).toBe(kind);
  });

  it('says all done when only done tasks remain, and counts top-level tasks only', () => {
    const m = model(unlocked, { tasks: [makeTask({ id: 'd', listId: 'b', status: 'done' }), makeTask({ id: 'd1', listId: 'b', parentId: 'd' })] });
    expect(listBodyKind(input({ model: m, listId: 'b' }))).toMatchObject({ kind: 'all-done', doneCount: 1, openCount: 0 });
  });

  it('marks a search without filters as search only', () => {
    expect(listBodyKind(input({ query: 'pa' })).searchOnly).toBe(true);
    expect(listBodyKind(input({ query: 'pa', filter: { prio: [], due: ['today'] } })).searchOnly).toBe(false);
  });

  it.each<[string, unknown, object]>([
    ['single values as lists of one', { prio: 'do', due: 'today' }, { prio: ['do'], due: ['today'] }],
    ['unknown values dropped', { prio: ['do', 'urgent', 3], due: ['soon', 'week'] }, { prio: ['do'], due: ['week'] }],
    ['nothing stored', null, { prio: [], due: [] }],
  ])('normalises a stored filter: %s', (_label, raw, out) => {
    expect(normaliseListFilter(raw)).toEqual(out);
  });
});

describe('listTreeModel', () => {
  const tree = (over: Partial<Parameters<typeof listTreeModel>[0]> = {}) =>
    listTreeModel({ model: model(), listId: 'a', scope: null, now: NOW, compareTitles: byTitle, ...over });
  const ids = (rows: readonly { task: { id: string } }[]) => rows.map((r) => r.task.id);

  it('lists top-level tasks in membership order, children depth first under them', () => {
    const t = tree();
    expect(ids(t.open)).toEqual(['r', 'p', 'c1', 'g', 'c2']);
    expect(t.open.map((r) => [r.depth, r.parentId])).toEqual([[0, null], [0, null], [1, 'p'], [2, 'c1'], [1, 'p']]);
    expect(t).toMatchObject({ firstOpenId: 'r', doneCount: 1, reorderable: true, sorted: false });
    expect(ids(t.done)).toEqual(['q']);
    expect(t.order).toEqual(['r', 'p', 'c1', 'g', 'c2', 'q']);
  });

  it('skips the children of collapsed rows and marks them not expanded', () => {
    const t = tree({ collapsed: new Set(['p']) });
    expect(ids(t.open)).toEqual(['r', 'p']);
    expect(t.open[1]).toMatchObject({ expanded: false });
  });

  it('keeps a lingering done task among the open rows', () => {
    const t = tree({ lingering: new Set(['q']) });
    expect(ids(t.open)).toContain('q');
    expect(t.done).toEqual([]);
  });

  it('sorted views are neither reorderable nor manual', () => {
    const view: ListViewState = { query: '', filter: noFilter, sort: 'title', hideDone: false };
    expect(tree({ view })).toMatchObject({ reorderable: false, sorted: true });
  });

  it('gives a subtask this list as its first list', () => {
    expect(tree().open.find((r) => r.task.id === 'g')?.task.firstList.id).toBe('a');
  });

  it('names a row and its shown subtree', () => {
    expect(subtreeIds(tree().open, 'p')).toEqual(['p', 'c1', 'g', 'c2']);
    expect(subtreeIds(tree().open, 'nope')).toEqual([]);
  });
});
