import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { Task } from '../../core/records/records';
import { calendarModel, clampCalendarDate, weekFirstOf, type CalendarInput } from './calendar-model';
import { weekSpans, type SpanItem } from './week-spans';

// Tuesday 10 March 2026, noon UTC; the zone is UTC throughout.
const NOW = '2026-03-10T12:00:00.000Z';
const utc = () => 0;
const session = { hasPin: false, unlocked: false };

function input(tasks: Partial<Task>[], over: Partial<CalendarInput> = {}): CalendarInput {
  const raw = makeRaw({
    projects: [makeProject({ id: 'p1' })],
    lists: [makeList({ id: 'l1' }), makeList({ id: 'l2' })],
    listProjects: [{ listId: 'l2', projectId: 'p1', order: 0 }],
    tasks: tasks.map((t, n) => makeTask({ id: `t${n}`, ...t })),
  } as never);
  return {
    model: buildWorkspaceModel(raw, session), now: NOW, zone: utc, range: 'month', anchor: '2026-03-10',
    week: { first: 0, weekend: [0, 6] }, scope: null, showDone: false, spans: false,
    compareTitles: (a, b) => a.localeCompare(b), ...over,
  };
}

const chipsOn = (m: ReturnType<typeof calendarModel>, date: string) =>
  m.month?.weeks.flat().find((c) => c.date === date)?.chips.map((c) => c.title) ?? [];

describe('calendar grid', () => {
  // A month beginning on the week's first day must still get six rows; weeks
  // starting Monday shift the grid; out-of-month, today and weekend are marked.
  it.each([
    ['March 2026 from Sunday', '2026-03-10', 0, '2026-03-01', '2026-04-11'],
    ['March 2026 from Monday', '2026-03-31', 1, '2026-02-23', '2026-04-05'],
    ['February 2026 from Sunday', '2026-02-14', 0, '2026-02-01', '2026-03-14'],
    ['a first day outside 0 to 6 counts as Sunday', '2026-03-10', weekFirstOf(9), '2026-03-01', '2026-04-11'],
  ])('%s', (_label, anchor, first, gridStart, end) => {
    const m = calendarModel(input([], { anchor, week: { first, weekend: [0, 6] } }));
    expect(m.month?.weeks).toHaveLength(6);
    expect(m.month?.weeks.every((w) => w.length === 7)).toBe(true);
    expect(m.month?.weeks[0]?.[0]?.date).toBe(gridStart);
    expect(m.end).toBe(end);
  });

  it('marks out-of-month days, today and the weekend', () => {
    const cells = calendarModel(input([], { week: { first: 1, weekend: [5, 6] } })).month?.weeks.flat() ?? [];
    const cell = (date: string) => cells.find((c) => c.date === date);
    expect(cell('2026-02-28')).toMatchObject({ inMonth: false, weekend: true });
    expect(cell('2026-03-10')).toMatchObject({ inMonth: true, today: true, weekend: false });
    expect(cell('2026-03-13')).toMatchObject({ weekend: true });
    expect(cell('2026-03-15')).toMatchObject({ weekend: false });
  });

  // Done tasks with past due dates always show; those due today or later only with show done.
  it.each([
    ['an open task', { dueDate: '2026-03-12' }, false, true],
    ['a done task due yesterday', { dueDate: '2026-03-09', status: 'done' }, false, true],
    ['a done task due tomorrow', { dueDate: '2026-03-11', status: 'done' }, false, false],
    ['a done task due today', { dueDate: '2026-03-10', status: 'done' }, false, false],
    ['a done task due tomorrow with show done', { dueDate: '2026-03-11', status: 'done' }, true, true],
    ['an undated task', {}, true, false],
  ] as const)('shows %s: %s', (_label, task, showDone, shown) => {
    const m = calendarModel(input([task as Partial<Task>], { showDone }));
    expect(m.order.length > 0).toBe(shown);
  });

  it('orders a day untimed first, then by time, then by title', () => {
    const m = calendarModel(input([
      { dueDate: '2026-03-12', dueTime: '14:00', title: 'late' },
      { dueDate: '2026-03-12', title: 'zebra' },
      { dueDate: '2026-03-12', dueTime: '09:30', title: 'early' },
      { dueDate: '2026-03-12', title: 'apple' },
    ]));
    expect(chipsOn(m, '2026-03-12')).toEqual(['apple', 'zebra', 'early', 'late']);
  });

  it('keeps to the scope project and counts dated tasks beside it', () => {
    const m = calendarModel(input([{ dueDate: '2026-03-12', listId: 'l1' }, { dueDate: '2026-03-13', listId: 'l2', title: 'scoped' }], { scope: 'p1' }));
    expect(m.order).toEqual(['t1']);
    expect(m).toMatchObject({ anyDated: true, anyDatedInScope: true });
    const other = calendarModel(input([{ dueDate: '2026-03-12', listId: 'l1' }], { scope: 'p1' }));
    expect(other).toMatchObject({ anyDated: true, anyDatedInScope: false });
  });

  it('splits the week into timed and all-day chips and scrolls to the earliest hour', () => {
    const early = calendarModel(input([{ dueDate: '2026-03-11', dueTime: '06:30' }, { dueDate: '2026-03-12' }], { range: 'week' }));
    expect(early.start).toBe('2026-03-08');
    expect(early.end).toBe('2026-03-14');
    expect(early.week?.timed[3]?.map((c) => c.id)).toEqual(['t0']);
    expect(early.week?.allDay[4]?.map((c) => c.id)).toEqual(['t1']);
    expect(early.week?.scrollHour).toBe(6);
    const late = calendarModel(input([{ dueDate: '2026-03-11', dueTime: '10:00' }], { range: 'week' }));
    expect(late.week?.scrollHour).toBe(8);
  });

  it('lists a span task in the day range once, as its own chip on its due day', () => {
    const tasks = [{ startDate: '2026-03-08', dueDate: '2026-03-12', title: 'span' }, { dueDate: '2026-03-10', dueTime: '09:00', title: 'timed' }];
    const covering = calendarModel(input(tasks, { range: 'day', spans: true }));
    expect(covering.agenda).toMatchObject({ empty: false });
    expect(covering.agenda?.allDay.map((c) => c.title)).toEqual(['span']);
    expect(covering.agenda?.timed.map((c) => c.title)).toEqual(['timed']);
    const ending = calendarModel(input(tasks, { range: 'day', spans: true, anchor: '2026-03-12' }));
    expect(ending.order).toEqual(['t0']);
    expect(calendarModel(input([], { range: 'day' })).agenda?.empty).toBe(true);
  });
});

describe('clampCalendarDate', () => {
  it.each([
    ['a date inside', '2026-03-10', '2026-03-10'],
    ['year 0000', '0000-06-01', '0001-01-01'],
    ['year 9999', '9999-12-31', '9998-12-31'],
    ['not a date', '2026-02-30', 'today'],
    ['not text', 42, 'today'],
  ])('%s', (_label, date, out) => {
    expect(clampCalendarDate(date, 'today')).toBe(out);
  });
});

const span = (taskId: string, start: string, due: string): SpanItem => ({ taskId, start, due, sortKey: taskId });
const row = (first: string) => Array.from({ length: 7 }, (_, n) => `2026-03-${String(Number(first.slice(8)) + n).padStart(2, '0')}`);

describe('weekSpans', () => {
  // Row Sunday 8 to Saturday 14 March.
  const week = row('2026-03-08');

  it.each([
    ['inside the row', span('a', '2026-03-09', '2026-03-11'), { from: 1, to: 3, startCap: true, endCap: true }],
    ['Wednesday into next week', span('a', '2026-03-11', '2026-03-17'), { from: 3, to: 6, startCap: true, endCap: false }],
    ['from last week to Tuesday', span('a', '2026-03-04', '2026-03-10'), { from: 0, to: 2, startCap: false, endCap: true }],
    ['across the whole row', span('a', '2026-03-01', '2026-03-20'), { from: 0, to: 6, startCap: false, endCap: false }],
  ])('places a span %s', (_label, item, placed) => {
    expect(weekSpans(week, [item])).toEqual([{ taskId: 'a', lane: 0, ...placed }]);
  });

  it('skips spans outside the row', () => {
    expect(weekSpans(week, [span('a', '2026-03-01', '2026-03-07'), span('b', '2026-03-15', '2026-03-16')])).toEqual([]);
  });

  // The third overlapping span finds both lanes taken; one that overlaps only the first reuses lane 1.
  it('gives the lowest free lane and none when all are taken', () => {
    const placed = weekSpans(week, [
      span('c', '2026-03-10', '2026-03-12'),
      span('a', '2026-03-08', '2026-03-10'),
      span('b', '2026-03-09', '2026-03-11'),
      span('d', '2026-03-13', '2026-03-14'),
    ]);
    expect(placed.map((s) => [s.taskId, s.lane])).toEqual([['a', 0], ['b', 1], ['c', null], ['d', 0]]);
  });

  it('sorts by start, then due, then the sort key', () => {
    const placed = weekSpans(week, [span('z', '2026-03-09', '2026-03-10'), span('y', '2026-03-09', '2026-03-10'), span('x', '2026-03-09', '2026-03-09')]);
    expect(placed.map((s) => s.taskId)).toEqual(['x', 'y', 'z']);
  });

  it('refuses a row that is not seven days', () => {
    expect(() => weekSpans(week.slice(0, 6), [])).toThrow('d053WeekSpans: a week row is 7 days');
  });

  it('lays out each month row on its own', () => {
    const m = calendarModel(input([{ startDate: '2026-03-11', dueDate: '2026-03-17' }], { spans: true }));
    expect(m.month?.spans[1]).toEqual([{ taskId: 't0', from: 3, to: 6, startCap: true, endCap: false, lane: 0 }]);
    expect(m.month?.spans[2]).toEqual([{ taskId: 't0', from: 0, to: 2, startCap: false, endCap: true, lane: 0 }]);
    expect(m.month?.spanTasks.map((c) => c.id)).toEqual(['t0']);
    expect(calendarModel(input([{ startDate: '2026-03-11', dueDate: '2026-03-17' }])).month?.spans.flat()).toEqual([]);
  });
});
