import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { createDeviceStorage } from '../../store/device-storage';
import {
  lockedExcludedCount, populationOf, quickAddTargetOf, readListViewPrefs, saveListViewPrefs,
  taskLookup, viewPopulation, viewStateOf,
} from './read-queries';

const NOW = '2026-03-10T15:00:00.000Z';
const unlocked = { hasPin: true, unlocked: true };
const lockedSession = { hasPin: true, unlocked: false };

// Work holds list w1 (shared read-only) and w2; the locked project Secret holds s1; home is free.
function world(session = unlocked) {
  return buildWorkspaceModel(
    makeRaw({
      lists: [makeList({ id: 'home', isDefault: true }), makeList({ id: 'w1' }), makeList({ id: 'w2' }), makeList({ id: 's1' })],
      projects: [makeProject({ id: 'work', name: 'Work' }), makeProject({ id: 'secret', name: 'Secret' })],
      listProjects: [{ listId: 'w1', projectId: 'work' }, { listId: 'w2', projectId: 'work' }, { listId: 's1', projectId: 'secret' }],
      locks: [lock('project', 'secret')],
      shares: [share('list', 'w1', 'viewer')],
      tasks: [
        makeTask({ id: 'h', listId: 'home', dueDate: '2026-03-01' }),
        makeTask({ id: 'w', listId: 'w1', title: 'Plan' }),
        makeTask({ id: 'w.a', listId: 'w1', parentId: 'w', status: 'done' }),
        makeTask({ id: 'w.b', listId: 'w1', parentId: 'w', dueDate: '2026-03-20' }),
        makeTask({ id: 's', listId: 's1' }),
      ],
    }),
    session,
  );
}

describe('taskLookup', () => {
  it('gives a subtask its project, list and parent crumbs and counts direct children', () => {
    const lookup = taskLookup({ model: world() });
    expect(lookup.task('w.b')).toMatchObject({
      parent: { id: 'w', title: 'Plan' },
      readonly: true,
      crumbs: [
        { kind: 'project', id: 'work', name: 'Work' },
        { kind: 'list', id: 'w1', name: 'w1' },
        { kind: 'parent', id: 'w', name: 'Plan' },
      ],
    });
    expect(lookup.task('w')?.progress).toEqual({ done: 1, total: 2 });
    expect(lookup.task('h')?.progress).toBeNull();
  });

  it('answers null for a task the lock hides', () => {
    expect(taskLookup({ model: world(lockedSession) }).task('s')).toBeNull();
    expect(taskLookup({ model: world(unlocked) }).task('s')?.crumbs[0]).toEqual({ kind: 'project', id: 'secret', name: 'Secret' });
  });
});

describe('viewPopulation', () => {
  it.each([
    ['upcoming: open roots and dated open subtasks', 'upcoming', null, ['h', 'w', 'w.b', 's']],
    ['calendar: dated tasks', 'calendar', null, ['h', 'w.b']],
    ['board: top-level tasks in the scope', 'board', 'work', ['w']],
    ['dashboard: leaves in the scope, by their root', 'dashboard', 'work', ['w.a', 'w.b']],
  ] as const)('%s', (_label, view, scope, ids) => {
    expect(viewPopulation(view, { model: world(), now: NOW, scope }).ids).toEqual(ids);
  });

  it('counts open and overdue tasks', () => {
    expect(viewPopulation('calendar', { model: world(), now: NOW, scope: null })).toMatchObject({ open: 2, overdue: 1 });
  });
});

describe('viewStateOf', () => {
  const content = { any: true, inScope: true };
  // Checked in order: a locked scope wins over a failed read, a failed read over loading.
  it.each([
    ['a locked scope over an error', { lockedScope: true, read: 'error' }, 'lockedScope'],
    ['an error over pending', { read: 'error' }, 'error'],
    ['pending with a skeleton', { read: 'pending', skeleton: true }, 'loading'],
    ['pending without one', { read: 'pending' }, 'pending'],
    ['filtered to nothing', { filteredOut: true }, 'filteredEmpty'],
    ['tasks in scope', {}, 'content'],
    ['tasks only elsewhere', { population: { any: true, inScope: false } }, 'scopedEmpty'],
    ['nothing at all', { population: { any: false, inScope: false } }, 'empty'],
  ])('%s', (_label, over, state) => {
    expect(viewStateOf({ lockedScope: false, read: 'ok', skeleton: false, population: content, filteredOut: false, ...over })).toBe(state);
  });

  it('sees hidden lists as population even without visible tasks', () => {
    const model = buildWorkspaceModel(
      makeRaw({ lists: [makeList({ id: 'x' })], locks: [lock('list', 'x')] }),
      lockedSession,
    );
    expect(populationOf(model, null)).toEqual({ any: true, inScope: true });
    expect(lockedExcludedCount(model, null)).toBe(1);
    expect(lockedExcludedCount(world(lockedSession), 'work')).toBe(0);
  });
});

describe('quickAddTargetOf', () => {
  // The remembered list must still be writable and in scope, else the default, else the first usable one.
  it.each([
    ['the remembered list', null, 'w2', 'w2'],
    ['the default over a read-only remembered list', null, 'w1', 'home'],
    ['the default over a hidden remembered list', null, 's1', 'home'],
    ['the first usable list of the scope', 'work', 'home', 'w2'],
    ['nothing in a locked scope', 'secret', null, null],
  ])('%s', (_label, scope, qaListId, expected) => {
    expect(quickAddTargetOf({ model: world(lockedSession), scope, qaListId })?.id ?? null).toBe(expected);
  });
});

describe('list view preferences', () => {
  function storage(initial: Record<string, string> = {}) {
    const data = new Map(Object.entries(initial));
    return createDeviceStorage(() => ({
      getItem: (k: string) => data.get(k) ?? null,
      setItem: (k: string, v: string) => void data.set(k, v),
      removeItem: (k: string) => void data.delete(k),
      key: (i: number) => [...data.keys()][i] ?? null,
      get length() {
        return data.size;
      },
    }));
  }

  it.each([
    ['a sort that is no sort mode', { sort: 'random', hideDone: 'yes' }, { sort: 'manual', hideDone: false }],
    ['a valid record', { sort: 'due', hideDone: true }, { sort: 'due', hideDone: true }],
  ])('reads %s', (_label, stored, expected) => {
    const s = storage({ 'nivora.viewPrefs.src': JSON.stringify({ views: { 'workspace:list:l1': stored } }) });
    expect(readListViewPrefs(s, 'src', 'l1')).toEqual(expected);
  });

  it('keeps the all view apart from a list', () => {
    const s = storage();
    expect(saveListViewPrefs(s, 'src', 'all', { sort: 'title', hideDone: true })).toBe(true);
    expect(readListViewPrefs(s, 'src', 'all')).toEqual({ sort: 'title', hideDone: true });
    expect(readListViewPrefs(s, 'src', 'l1')).toEqual({ sort: 'manual', hideDone: false });
  });
});
