import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { bulkSelectionModel, bulkTargetIdsOf, selectAllOf, selectionMarks, toggledSelection } from './bulk-selection';
import { selectAllVisible, toggleBulkSelection, type SelectionState } from './bulk-selection-app';

// p has children c1, c2 (c2 has g); r is a second root; v sits in a list shared read-only.
function model() {
  return buildWorkspaceModel(
    makeRaw({
      lists: [makeList({ id: 'l1' }), makeList({ id: 'ro' })],
      shares: [share('list', 'ro', 'viewer')],
      tasks: [
        makeTask({ id: 'p' }),
        makeTask({ id: 'c1', parentId: 'p' }),
        makeTask({ id: 'c2', parentId: 'p', status: 'done' }),
        makeTask({ id: 'g', parentId: 'c2' }),
        makeTask({ id: 'r' }),
        makeTask({ id: 'v', listId: 'ro' }),
      ],
    }),
    { hasPin: false, unlocked: true },
  );
}

const toggle = (selection: Set<string>, taskId: string, over: Partial<Parameters<typeof toggledSelection>[2]> = {}) =>
  toggledSelection(model(), selection, { listId: 'all', taskId, range: false, visibleIds: [], anchorId: null, ...over });

describe('bulk selection', () => {
  it('selects a whole subtree, and deselecting one child marks the parent mixed', () => {
    const all = toggle(new Set(), 'p');
    expect([...(all ?? [])].sort()).toEqual(['c1', 'c2', 'g', 'p']);
    const less = toggle(all ?? new Set(), 'c1');
    const marks = bulkSelectionModel({ model: model(), selection: less ?? new Set() }).marks;
    expect([marks.get('p'), marks.get('c1'), marks.get('c2'), marks.get('g')]).toEqual(['mixed', 'false', 'true', 'true']);
  });

  it('selects every visible task between the anchor and the task, both included', () => {
    const next = toggle(new Set(), 'c2', { range: true, anchorId: 'r', visibleIds: ['p', 'c2', 'g', 'r', 'v'] });
    expect([...(next ?? [])]).toEqual(['c2', 'g', 'r']);
  });

  it('ignores a read-only task outside the all view and an unknown one anywhere', () => {
    expect(toggle(new Set(), 'v', { listId: 'ro' })).toBeNull();
    expect(toggle(new Set(), 'nope')).toBeNull();
    expect([...(toggle(new Set(), 'v') ?? [])]).toEqual(['v']);
  });

  it('clears the selection when select-all finds everything selected', () => {
    expect([...selectAllOf(new Set(['a', 'b']), ['a', 'b'])]).toEqual([]);
    expect([...selectAllOf(new Set(['a']), ['a', 'b'])].sort()).toEqual(['a', 'b']);
  });

  it('splits the selection into editable and read-only rows', () => {
    const result = bulkSelectionModel({ model: model(), selection: new Set(['r', 'v', 'c2']), visibleIds: ['r', 'v'] });
    expect(result).toMatchObject({
      count: 3, openCount: 2, doneCount: 1, allSelected: true,
      editableIds: ['c2', 'r'], failedIds: ['v'],
    });
  });

  it('lists bulk targets roots first, each followed by its subtree, skipping done ones when hidden', () => {
    expect(bulkTargetIdsOf(model(), 'all', false)).toEqual(['p', 'c1', 'c2', 'g', 'r', 'v']);
    expect(bulkTargetIdsOf(model(), 'l1', true)).toEqual(['p', 'c1', 'g', 'r']);
    expect(bulkTargetIdsOf(model(), 'ro', false)).toEqual([]);
  });

  // Stored data can repeat an id or close a parent loop; marks must still come out, each row once.
  it.each([
    ['a parent cycle', [{ id: 'a', parentId: 'b' }, { id: 'b', parentId: 'a' }, { id: 'c', parentId: 'a' }], ['c'], { a: 'mixed', b: 'mixed', c: 'true' }],
    ['a repeated id', [{ id: 'a', parentId: null }, { id: 'b', parentId: 'a' }, { id: 'b', parentId: 'a' }, { id: 'd', parentId: 'a' }], ['b'], { a: 'mixed', b: 'true', d: 'false' }],
  ])('marks rows with %s', (_label, rows, selected, expected) => {
    expect(Object.fromEntries(selectionMarks(rows, new Set(selected)))).toEqual(expected);
  });
});

describe('bulk selection in a window', () => {
  function app(route: SelectionState['route'], hideDone = false) {
    let state: SelectionState = { route, selectMode: false, selection: new Set() };
    const m = model();
    return {
      readModel: { get: () => m },
      ui: { getState: () => state, setState: (patch: Partial<SelectionState>) => void (state = { ...state, ...patch }) },
      hidesDone: () => hideDone,
    };
  }

  it('selects all targets of the route’s list, then clears them on a second select-all', () => {
    const a = app({ view: 'workspace', list: 'l1' }, true);
    selectAllVisible(a);
    expect([...a.ui.getState().selection]).toEqual(['p', 'c1', 'g', 'r']);
    expect(a.ui.getState().selectMode).toBe(true);
    selectAllVisible(a);
    expect(a.ui.getState().selection.size).toBe(0);
  });

  it('leaves the state alone when a click cannot select the task', () => {
    const a = app({ view: 'workspace', list: 'ro' });
    toggleBulkSelection(a, 'v', false, ['v'], null);
    expect(a.ui.getState().selectMode).toBe(false);
    const all = app({ view: 'upcoming' });
    toggleBulkSelection(all, 'v', false, ['v'], null);
    expect([...all.ui.getState().selection]).toEqual(['v']);
  });
});
