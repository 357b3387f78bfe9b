import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { ListViewState } from '../../core/task-list';
import { clickKindOf } from './bulk-actions';
import { descendantsOf, resultsPageModel, selectAllStep, staticBodyOf } from './results-model';

const NOW = '2026-03-10T15:00:00.000Z';
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

// Two lists; p has a child c (itself with a grandchild g) and q is done.
function model(extra: ReturnType<typeof makeTask>[] = [], members: { taskId: string; listId: string; order: number }[] = []) {
  return buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'a', title: 'A' }), makeList({ id: 'b', title: 'B' })],
    tasks: [
      makeTask({ id: 'p', listId: 'a', title: 'parent' }),
      makeTask({ id: 'c', listId: 'a', parentId: 'p', title: 'child' }),
      makeTask({ id: 'g', listId: 'a', parentId: 'c', title: 'grandchild' }),
      makeTask({ id: 'q', listId: 'a', title: 'finished', status: 'done' }),
      makeTask({ id: 'r', listId: 'b', title: 'report' }),
      ...extra,
    ],
    memberships: [
      { taskId: 'p', listId: 'a', order: 0 },
      { taskId: 'q', listId: 'a', order: 1 },
      { taskId: 'r', listId: 'b', order: 0 },
      ...members,
    ],
  }), { hasPin: false, unlocked: true });
}

type Over = { view?: Partial<ListViewState>; collapsed?: string[]; groups?: string[]; listId?: string; smart?: { id: string; name: string; rules: never }[]; alsoInB?: boolean };

function page(over: Over = {}) {
  return resultsPageModel({
    model: model([], over.alsoInB === true ? [{ taskId: 'p', listId: 'b', order: 1 }] : []), now: NOW, compareTitles: byTitle, scope: null, listId: over.listId ?? 'all', qaListId: null,
    view: { query: '', filter: { prio: [], due: [] }, sort: 'manual', hideDone: false, ...over.view },
    collapsed: new Set(over.collapsed ?? []), collapsedGroups: new Set(over.groups ?? []), smartLists: over.smart ?? [],
  });
}

const drawn = (p: ReturnType<typeof page>) => (p.kind === 'gone' ? null : p.drawnIds);

describe('the rows the results page draws', () => {
  // Drawn rows are what the page lists under its search, filters and collapse; they are what a selection may cover.
  it.each([
    ['every open row of every group, done rows closed', {}, ['p', 'c', 'g', 'r']],
    ['the done rows once the done section is open', { view: { doneExpanded: true } }, ['p', 'c', 'g', 'q', 'r']],
    ['no rows under a collapsed parent', { collapsed: ['c'] }, ['p', 'c', 'r']],
    ['no rows of a collapsed group', { groups: ['a'] }, ['r']],
    ['only matches of a search', { view: { query: 'report' } }, ['r']],
    ['one flat list when sorted, each root with its subtree', { view: { sort: 'title' as const } }, ['p', 'c', 'g', 'r']],
  ])('%s', (_label, over, expected) => {
    expect(drawn(page(over))).toEqual(expected);
  });

  it('groups by list in manual order and goes flat when sorted', () => {
    const grouped = page();
    const sorted = page({ view: { sort: 'due' } });
    expect(grouped.kind !== 'gone' && grouped.body.kind).toBe('groups');
    expect(sorted.kind !== 'gone' && sorted.body.kind).toBe('flat');
    expect(sorted.kind !== 'gone' && sorted.reorderable).toBe(false);
  });

  it.each([
    ['a search that finds nothing', { view: { query: 'zzz' } }, 'filtered'],
    ['a smart list that matches nothing', { listId: 'sl', smart: [{ id: 'sl', name: 'S', rules: { v: 1, due: [], prio: ['do'], imp: [], urg: [], status: [], tags: [], words: '' } as never }] }, 'noMatch'],
    ['rows to show', {}, null],
  ])('names the empty state for %s', (_label, over, expected) => {
    const p = page(over);
    expect(p.kind !== 'gone' && p.empty).toBe(expected);
  });

  it('answers "gone" for a smart list that is not there', () => {
    expect(page({ listId: 'missing' }).kind).toBe('gone');
  });
});

describe('select all and modifier clicks', () => {
  it('picks the drawn rows first, then their descendants', () => {
    const m = model();
    const first = selectAllStep(new Set(), ['p', 'r'], () => descendantsOf(m, ['p', 'r']));
    expect([...first]).toEqual(['p', 'r']);
    const second = selectAllStep(first, ['p', 'r'], () => descendantsOf(m, ['p', 'r']));
    expect([...second].sort()).toEqual(['c', 'g', 'p', 'r']);
  });

  // A selection of 2,000 rows must cover all of them, not only those in a window.
  it('covers every drawn row of a large page', () => {
    const many = Array.from({ length: 2000 }, (_, i) => `t${i}`);
    expect(selectAllStep(new Set(), many, () => []).size).toBe(2000);
  });

  it.each([
    ['Ctrl picks', { ctrlKey: true, metaKey: false, shiftKey: false }, { selectMode: false, pickedByClick: false }, 'pick'],
    ['Cmd picks', { ctrlKey: false, metaKey: true, shiftKey: false }, { selectMode: true, pickedByClick: true }, 'pick'],
    ['Shift extends a range', { ctrlKey: false, metaKey: false, shiftKey: true }, { selectMode: true, pickedByClick: true }, 'range'],
    ['a plain click leaves a mode a click began', { ctrlKey: false, metaKey: false, shiftKey: false }, { selectMode: true, pickedByClick: true }, 'leave'],
    ['a plain click in the Select mode is the row\'s own', { ctrlKey: false, metaKey: false, shiftKey: false }, { selectMode: true, pickedByClick: false }, 'none'],
    ['a plain click outside select mode opens', { ctrlKey: false, metaKey: false, shiftKey: false }, { selectMode: false, pickedByClick: false }, 'none'],
  ])('%s', (_label, e, state, expected) => {
    expect(clickKindOf(e, state)).toBe(expected);
  });
});

describe('the read-only page outline', () => {
  // One outline of open rows then done rows; a task in two lists is listed once, with its sub-tasks after it.
  it.each<[string, Over, string[], string[]]>([
    ['groups become one outline', {}, ['p', 'c', 'g', 'r'], ['q']],
    ['a task in two lists keeps its first place', { alsoInB: true }, ['p', 'c', 'g', 'r'], ['q']],
    ['a collapsed group still lists its rows', { groups: ['a'] }, ['p', 'c', 'g', 'r'], ['q']],
    ['hidden done rows are left out', { view: { hideDone: true } }, ['p', 'c', 'g', 'r'], []],
    ['a sorted page keeps its flat outline', { view: { sort: 'title' } }, ['p', 'c', 'g', 'r'], ['q']],
  ])('%s', (_label, over, open, done) => {
    const p = page({ ...over, view: { doneExpanded: true, ...over.view } });
    if (p.kind === 'gone') throw new Error('gone');
    if (over.alsoInB === true) expect(p.body.kind === 'groups' && p.body.groups[1]?.tree.open.map((r) => r.task.id)).toContain('p');
    const body = staticBodyOf(p);
    expect([body.open.map((r) => r.task.id), body.done.map((r) => r.task.id)]).toEqual([open, done]);
    expect(body.order).toEqual([...open, ...done]);
  });
});
