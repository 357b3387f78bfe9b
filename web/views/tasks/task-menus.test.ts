import { describe, expect, it } from 'vitest';
import { isItem, type MenuEntry, type MenuItem } from '../../ui/kit/menu-model';
import { daysToNextWeek, moveTargets, parseMoveKey, splitMoveKey, type MoveContext, type TaskFacts } from './move-targets';
import { taskMenuItems, viewTaskMenuItems, type TaskMenuFacts } from './task-menu';

const facts = (over: Partial<TaskMenuFacts> = {}): TaskMenuFacts => ({
  id: 't1', readonly: false, windows: true, done: false, timerRunning: false, topLevel: true,
  sorted: false, unordered: false, first: false, last: false, ...over,
});
const items = (entries: readonly MenuEntry[]) => entries.filter(isItem);
const byAct = (entries: readonly MenuEntry[], act: string) => items(entries).find((i) => i.act === act);

describe('taskMenuItems', () => {
  it('offers a read-only task only open, its window and the link', () => {
    expect(items(taskMenuItems(facts({ readonly: true }))).map((i) => i.act)).toEqual(['openTask', 'openTaskWindow', 'copyLink']);
    expect(items(taskMenuItems(facts({ readonly: true, windows: false }))).map((i) => i.act)).toEqual(['openTask', 'copyLink']);
  });

  it('lists the writable entries in order with separators and key hints', () => {
    const entries = taskMenuItems(facts());
    expect(entries.map((e) => (isItem(e) ? e.act : '-'))).toEqual([
      'openTask', 'rename', 'toggleDone', 'startTimer', '-', 'moveDialog', 'listsPicker', 'moveUp', 'moveDown', 'indent', 'outdent',
      '-', 'duplicate', 'saveTemplate', 'openTaskWindow', 'copyLink', '-', 'deleteTask',
    ]);
    expect(byAct(entries, 'toggleDone')).toMatchObject({ label: 'task.markDone', hint: 'X', singleKey: true });
    expect(byAct(entries, 'deleteTask')).toMatchObject({ hint: 'Del', danger: true });
    expect(byAct(taskMenuItems(facts({ done: true, timerRunning: true })), 'stopTimer')).toMatchObject({ label: 'timer.stop' });
    expect(byAct(taskMenuItems(facts({ done: true })), 'toggleDone')?.label).toBe('task.reopen');
  });

  // Which reason wins: no manual order at all, then a sorted list, then the edges.
  it.each<[string, Partial<TaskMenuFacts>, string, Partial<MenuItem>]>([
    ['a subtask cannot move to another list', { topLevel: false }, 'moveDialog', { disabled: true, reason: 'task.inheritsLists' }],
    ['a subtask cannot be added to lists', { topLevel: false }, 'listsPicker', { disabled: true, reason: 'task.inheritsLists' }],
    ['a view without manual order', { unordered: true, first: true }, 'moveUp', { disabled: true, reason: 'view.noManualOrder' }],
    ['a sorted list', { sorted: true }, 'indent', { disabled: true, reason: 'ws.sortedNoDrag' }],
    ['the first task cannot move up', { first: true }, 'moveUp', { disabled: true, reason: 'ws.alreadyFirst' }],
    ['the last task cannot move down', { last: true }, 'moveDown', { disabled: true, reason: 'ws.alreadyLast' }],
    ['a top-level task cannot move out', {}, 'outdent', { disabled: true }],
  ])('disables: %s', (_label, over, act, expected) => {
    expect(byAct(taskMenuItems(facts(over)), act)).toMatchObject(expected);
  });

  it('leaves the order entries enabled in a manual list away from the edges', () => {
    const entries = taskMenuItems(facts({ topLevel: false }));
    for (const act of ['moveUp', 'moveDown', 'indent', 'outdent']) expect(byAct(entries, act)?.disabled).toBeUndefined();
  });
});

const task = (over: Partial<TaskFacts> = {}): TaskFacts => ({
  id: 't|1', title: 'T', status: 'todo', importance: 'none', urgency: 'none', dueDate: null, startDate: null, autoParent: false, ...over,
});
// Wednesday 11 March 2026; weeks start on Monday (1).
const ctx: MoveContext = { today: '2026-03-11', weekFirst: 1, dir: 'ltr' };

describe('moveTargets', () => {
  const marked = (entries: readonly MenuEntry[]) => items(entries).filter((i) => i.checked).map((i) => i.arg);

  it('marks the task column on the board and disables status columns for an auto-complete parent', () => {
    expect(marked(moveTargets('board', task({ status: 'in_progress' }), ctx))).toEqual(['t|1|wip']);
    expect(items(moveTargets('board', task({ autoParent: true }), ctx)).every((i) => i.disabled && i.reason === 'board.derivedStatus')).toBe(true);
    expect(items(moveTargets('board', task({ importance: 'high' }), { ...ctx, grouping: 'importance' })).map((i) => [i.arg, i.checked]))
      .toEqual([['t|1|high', true], ['t|1|medium', false], ['t|1|low', false], ['t|1|none', false]]);
  });

  it('offers the five quadrants on the matrix with the current one marked', () => {
    const entries = items(moveTargets('matrix', task({ importance: 'high', urgency: 'low' }), ctx));
    expect(entries.map((i) => i.arg)).toEqual(['t|1|do', 't|1|schedule', 't|1|delegate', 't|1|drop', 't|1|none']);
    expect(marked(entries)).toEqual(['t|1|schedule']);
  });

  it('mirrors the timeline hints in right-to-left', () => {
    const hints = (dir: 'ltr' | 'rtl') => items(moveTargets('timeline', task(), { ...ctx, dir })).slice(0, 2).map((i) => i.hint);
    expect(hints('ltr')).toEqual(['Alt+←', 'Alt+→']);
    expect(hints('rtl')).toEqual(['Alt+→', 'Alt+←']);
  });

  it('offers today, tomorrow and next week on the calendar, marked by the due date', () => {
    const entries = items(moveTargets('calendar', task({ dueDate: '2026-03-16' }), ctx));
    expect(entries.map((i) => i.arg)).toEqual(['t|1|0', 't|1|1', 't|1|5', 't|1']);
    expect(marked(entries)).toEqual(['t|1|5']);
    expect(moveTargets('dashboard', task(), ctx)).toEqual([]);
  });

  it.each([
    ['a Wednesday with Monday weeks', '2026-03-11', 1, 5],
    ['a Monday with Monday weeks', '2026-03-09', 1, 7],
    ['a Saturday with Sunday weeks', '2026-03-14', 0, 1],
  ])('next week from %s is the next first day', (_label, today, first, days) => {
    expect(daysToNextWeek(today, first)).toBe(days);
  });
});

describe('parseMoveKey', () => {
  it.each<[string, Parameters<typeof parseMoveKey>[0], string, Partial<MoveContext>, object | null]>([
    ['a board status', 'board', 't1|wip', {}, { kind: 'boardStatus', taskId: 't1', status: 'in_progress' }],
    ['a board quadrant under priority grouping', 'board', 't1|do', { grouping: 'priority' }, { kind: 'quadrant', taskId: 't1', quadrant: 'do' }],
    ['a board level', 'board', 't1|none', { grouping: 'urgency' }, { kind: 'boardLevel', taskId: 't1', field: 'urgency', level: 'none' }],
    ['a status key under level grouping', 'board', 't1|wip', { grouping: 'importance' }, null],
    ['a matrix quadrant', 'matrix', 't1|drop', {}, { kind: 'quadrant', taskId: 't1', quadrant: 'drop' }],
    ['a timeline day count', 'timeline', 't1|-1', {}, { kind: 'timelineMove', taskId: 't1', days: -1 }],
    ['a calendar offset', 'calendar', 't1|5', {}, { kind: 'calendarDay', taskId: 't1', date: '2026-03-16' }],
    ['an upcoming offset', 'upcoming', 't1|0', {}, { kind: 'calendarDay', taskId: 't1', date: '2026-03-11' }],
    ['a task id holding a bar', 'upcoming', 'a|b|1', {}, { kind: 'calendarDay', taskId: 'a|b', date: '2026-03-12' }],
    ['a word on the calendar', 'calendar', 't1|soon', {}, null],
    ['a key without a bar', 'matrix', 'do', {}, null],
    ['a key without a target', 'matrix', 't1|', {}, null],
    ['the dashboard', 'dashboard', 't1|1', {}, null],
  ])('%s', (_label, view, key, extra, move) => {
    expect(parseMoveKey(view, key, { ...ctx, ...extra })).toEqual(move);
  });

  it('splits at the last bar', () => {
    expect(splitMoveKey('x|y|z')).toEqual({ taskId: 'x|y', target: 'z' });
  });
});

describe('viewTaskMenuItems', () => {
  const acts = (entries: readonly MenuEntry[]) => entries.map((e) => (isItem(e) ? e.act : '-'));

  it('opens the move submenu right after "Move to" and puts the sticky entry before delete', () => {
    const entries = viewTaskMenuItems(facts(), { moveLabel: 'cal.reschedule', sticky: true });
    expect(acts(entries).slice(5, 8)).toEqual(['moveDialog', 'moveSubmenu', 'listsPicker']);
    expect(byAct(entries, 'moveSubmenu')).toMatchObject({ label: 'cal.reschedule', sub: true });
    expect(acts(entries).slice(-4)).toEqual(['-', 'stickTask', '-', 'deleteTask']);
    expect(byAct(entries, 'moveUp')).toMatchObject({ disabled: true, reason: 'view.noManualOrder' });
  });

  it('adds nothing for a read-only task or a view without moves', () => {
    expect(viewTaskMenuItems(facts({ readonly: true }), { moveLabel: 'board.moveCol', sticky: true })).toEqual(taskMenuItems(facts({ readonly: true })));
    expect(acts(viewTaskMenuItems(facts(), { moveLabel: null, sticky: false }))).not.toContain('moveSubmenu');
  });
});
