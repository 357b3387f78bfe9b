import { describe, expect, it } from 'vitest';
import { isItem, type MenuEntry } from '../../ui/kit/menu-model';
import type { ListTreeRow } from '../../views/list/list-tree';
import type { DrillPlace } from '../../views/models/drill-place';
import type { TaskCard } from '../../views/models/task-card';
import { taskMenuItems, type TaskMenuFacts } from '../../views/tasks/task-menu';
import { compactMenuItems, rowListOf } from './compact-rows';
import { taskPlaceOf } from './drill-nav';

const facts = (over: Partial<TaskMenuFacts> = {}): TaskMenuFacts => ({
  id: 't1', readonly: false, windows: true, done: false, timerRunning: false, topLevel: true,
  sorted: false, unordered: false, first: false, last: false, ...over,
});
const acts = (entries: readonly MenuEntry[]) => entries.map((e) => (isItem(e) ? e.act : '-'));

describe('the compact row menu', () => {
  // The window's own order, which differs from the list page's: the task window first, the timer before rename.
  it('keeps the window entries in its own order with one separator before delete', () => {
    expect(acts(compactMenuItems(taskMenuItems(facts())))).toEqual([
      'openTaskWindow', 'startTimer', 'rename', 'moveDialog', 'moveUp', 'moveDown', 'indent', 'outdent', 'duplicate', '-', 'deleteTask',
    ]);
    expect(acts(compactMenuItems(taskMenuItems(facts({ timerRunning: true }))))[1]).toBe('stopTimer');
  });

  it('offers a read-only row only its task window, with no stray separator', () => {
    expect(acts(compactMenuItems(taskMenuItems(facts({ readonly: true }))))).toEqual(['openTaskWindow']);
  });
});

const row = (lists: readonly string[]): ListTreeRow => ({
  task: { id: 't1', lists: lists.map((id) => ({ id, name: id, slot: 'gray' })) } as unknown as TaskCard, depth: 0, parentId: null, expanded: false,
});

describe('where a compact row acts', () => {
  it.each<[string, DrillPlace, readonly string[], string | null]>([
    ['the shown list', { level: 'tasks', project: 'p', list: 'l' }, ['m', 'l'], 'l'],
    ['the first list under all lists', { level: 'tasks', project: 'p', list: 'all' }, ['m', 'l'], 'm'],
    ['the first list of a sub-task row', { level: 'task', project: 'p', list: 'l', task: 'b' }, ['m'], 'm'],
    ['nothing for a row without lists', { level: 'tasks', project: 'all', list: 'all' }, [], null],
  ])('moves rows in %s', (_label, place, lists, expected) => {
    expect(rowListOf(place, row(lists))).toBe(expected);
  });

  it('opens a row as a task place that keeps the list it was shown in', () => {
    expect(taskPlaceOf({ level: 'tasks', project: 'p', list: 'l' }, 'c')).toEqual({ level: 'task', project: 'p', list: 'l', task: 'c' });
    expect(taskPlaceOf({ level: 'lists', project: 'p' }, 'c')).toEqual({ level: 'task', project: 'p', list: 'all', task: 'c' });
    expect(taskPlaceOf({ level: 'projects' }, 'c')).toBeNull();
  });
});
