import { describe, expect, it } from 'vitest';
import { addDays } from '../../core/calendar/local-date';
import { dashboardModel, loadLevel, streakOf, summaryFigures } from './dashboard-stats';
import { busiestDays, verdictOf } from './stats-figures';
import { done, input, task, TODAY } from './testing/dashboard-fixtures';

const day = (n: number) => addDays(TODAY, n);

describe('completion records', () => {
  const weekly = { recurrence: { freq: 'weekly', interval: 1 } as never };
  // Each row: what the record rules must leave in or out, counted in `onTime.total` over the period.
  it.each([
    ['a task completed, reopened and completed again counts once', [task('a', { status: 'done' })], [done('a', day(-3)), done('a', day(-1))], 1],
    ['a done event of a task that is open now does not count', [task('a')], [done('a', day(-1))], 0],
    ['each roll of a recurring task counts', [task('r', weekly)], [done('r', day(-9), {}, 'recurrenceRolled'), done('r', day(-2), {}, 'recurrenceRolled'), done('r', day(-1), {}, 'recurrenceRolled')], 3],
    ['a parent with subtasks counts only through its leaves', [task('p', { status: 'done' }), task('c1', { parentId: 'p', status: 'done' }), task('c2', { parentId: 'p', status: 'done' })], [done('p', day(-1)), done('c1', day(-1)), done('c2', day(-1))], 2],
    ['a parent chain that loops is left out', [task('x', { parentId: 'y', status: 'done' }), task('y', { parentId: 'x', status: 'done' })], [done('x', day(-1)), done('y', day(-1))], 0],
    ['a parent chain that breaks is left out', [task('x', { parentId: 'gone', status: 'done' })], [done('x', day(-1))], 0],
    ['an unreadable time is ignored', [task('a', { status: 'done' })], [{ ...done('a', day(-1)), at: 'yesterday' }], 0],
    ['a completion dated after today is ignored', [task('a', { status: 'done' })], [done('a', day(1))], 0],
    ['a completion outside the period is not in the period figures', [task('a', { status: 'done' })], [done('a', day(-30))], 0],
    ['a completion on the first day of the period counts', [task('a', { status: 'done' })], [done('a', day(-29))], 1],
  ])('%s', (_label, tasks, events, total) => {
    expect(dashboardModel(input(tasks, { events })).onTime.total).toBe(total);
  });

  it('keeps only records of visible projects, and with a scope those of the scope', () => {
    const tasks = [task('a', { status: 'done' }), task('b', { status: 'done' }), task('c', { status: 'done' })];
    const events = [done('a', day(-1), { listIds: ['l_p1'] }), done('b', day(-1), { projectId: 'p2' }), done('c', day(-1), { listIds: ['l_px'] })];
    const home = { a: 'l_p1', b: 'l_p2', c: 'l_p1' };
    expect(dashboardModel(input(tasks, { events, home })).onTime.total).toBe(2);
    expect(dashboardModel(input(tasks, { events, home, scope: 'p1' })).onTime.total).toBe(1);
  });
});

describe('capacity and verdict', () => {
  const dues = (counts: number[]) => counts.map((due, i) => ({ date: day(i), due, over: due > 4 }));
  // The worked case: day 1 clears 1, day 2 clears 0, day 3 clears 4.
  it.each([
    ['overdue cleared on the third day', dues([3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]), 5, { verdict: 'tight', clear: 3, over: [] }],
    ['a day over capacity with nothing overdue', dues([5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]), 0, { verdict: 'atRisk', clear: 0, over: [0] }],
    ['overdue left after the horizon', dues(Array(14).fill(4)), 1, { verdict: 'atRisk', clear: 14, over: [] }],
    ['nothing overdue or over', dues(Array(14).fill(1)), 0, { verdict: 'onTrack', clear: 0, over: [] }],
  ])('%s', (_label, days, overdue, expected) => {
    expect(verdictOf(days, overdue, 4)).toEqual(expected);
  });

  it('counts the open set due on each of the 14 days and marks days over capacity', () => {
    const tasks = [task('a', { dueDate: TODAY }), task('b', { dueDate: TODAY }), task('c', { dueDate: day(13) }), task('d', { dueDate: day(14) })];
    const days = busiestDays(tasks, TODAY, 1);
    expect(days).toHaveLength(14);
    expect(days[0]).toEqual({ date: TODAY, due: 2, over: true });
    expect(days[13]).toEqual({ date: day(13), due: 1, over: false });
  });

  it.each([
    [0, 0, 'none'], [3, 0, 'none'], [5, 4, 'over'], [4, 4, 'near'], [9, 10, 'near'], [8, 10, 'under'],
  ])('load of %i against %i is %s', (due, capacity, level) => {
    expect(loadLevel(due, capacity)).toBe(level);
  });
});

describe('period figures', () => {
  it.each([
    [7, 7, TODAY, TODAY],
    [30, 30, TODAY, TODAY],
    [90, 13, day(-89), day(-84)],
  ] as const)('period %i has %i buckets, the oldest from %s to %s', (period, n, from, to) => {
    const m = dashboardModel(input([], { period }));
    expect(m.completed).toHaveLength(n);
    const oldest = m.completed[0];
    if (period === 90) expect(oldest).toMatchObject({ from, to });
    expect(m.completed.at(-1)).toMatchObject({ to: TODAY });
    expect(m.weekly).toBe(period === 90);
  });

  it('takes the lower middle as median and rounds the average to one decimal', () => {
    const tasks = [1, 2, 5, 9].map((d, i) => task(`t${i}`, { status: 'done', createdAt: `${day(-1 - d)}T08:00:00.000Z` }));
    const events = tasks.map((t) => done(t.id, day(-1)));
    expect(dashboardModel(input(tasks, { events })).timeToFinish).toEqual({ median: 2, average: 4.3, count: 4 });
    expect(dashboardModel(input([])).timeToFinish).toBeNull();
  });

  it('buckets counts, points and lateness by day and points by calendar week', () => {
    const tasks = [task('a', { status: 'done' }), task('b', { status: 'done' }), task('c', { status: 'done' })];
    const events = [done('a', TODAY, { points: 3 }), done('b', TODAY, { points: -2, onTime: false }), done('c', day(-7), { points: 1 })];
    const m = dashboardModel(input(tasks, { events, period: 7 }));
    expect(m.completed.at(-1)).toEqual({ from: TODAY, to: TODAY, count: 2, points: 3, onTime: 1, late: 1 });
    expect(m.onTime).toEqual({ onTime: 1, late: 1, total: 2, percent: 50 });
    expect(m.pointsPerWeek).toHaveLength(8);
    expect(m.pointsPerWeek.at(-1)).toEqual({ weekStart: '2026-03-02', points: 3, count: 2 });
    expect(m.pointsPerWeek.at(-2)).toEqual({ weekStart: '2026-02-23', points: 1, count: 1 });
  });
});

describe('now figures', () => {
  it('counts the open set, progress, points and this week against last week', () => {
    const tasks = [
      task('over', { dueDate: day(-2), effort: 2 }),
      task('today', { dueDate: TODAY, status: 'in_progress', effort: 3 }),
      task('sun', { dueDate: day(3) }),
      task('next', { dueDate: day(4) }),
      task('undatedSub', { parentId: 'next' }),
      task('fin', { status: 'done', effort: 5 }),
      task('old', { status: 'done' }),
    ];
    const events = [done('fin', day(-3)), done('old', day(-10))];
    const m = dashboardModel(input(tasks, { events }));
    expect(m.now).toEqual({
      remaining: 4, remainingThisWeek: 2, inProgress: 1, overdue: 1, dueToday: 1, doneThisWeek: 1, doneLastWeek: 1,
      completion: { done: 2, total: 6 }, points: { done: 5, total: 10 },
    });
    expect(m.noPoints).toBe(false);
  });

  it('splits open tops by quadrant with the effort of all their leaves', () => {
    const tasks = [
      task('d', { importance: 'high', urgency: 'high' }),
      task('d1', { parentId: 'd', effort: 2, status: 'done' }),
      task('d2', { parentId: 'd', effort: 3 }),
      task('s', { importance: 'high', effort: 1 }),
      task('n', { effort: 4 }),
      task('closed', { importance: 'high', status: 'done', effort: 9 }),
    ];
    const mix = dashboardModel(input(tasks)).priorityMix;
    expect(mix).toEqual({ do: { tasks: 1, points: 5 }, schedule: { tasks: 1, points: 1 }, delegate: { tasks: 0, points: 0 }, drop: { tasks: 0, points: 0 }, none: { tasks: 1, points: 4 } });
  });
});

describe('breakdowns', () => {
  it('orders project rows by period work, keeps eight, and reports work outside projects', () => {
    const ids = ['p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7', 'p8', 'p9'];
    const tasks = [...ids.map((p) => task(`t_${p}`, { status: p === 'p9' ? 'done' : 'todo' })), task('loose', { dueDate: day(1) })];
    const home = Object.fromEntries(ids.map((p) => [`t_${p}`, `l_${p}`]));
    const events = [done('t_p9', day(-1), { listIds: ['l_p9'], points: 2 })];
    const m = dashboardModel(input(tasks, { home, events }));
    expect(m.projects.map((r) => r.projectId)).toEqual(['p9', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7']);
    expect(m.projects[0]).toMatchObject({ done: 1, total: 1, periodDone: 1, periodPoints: 2 });
    expect(m.noProject).toMatchObject({ projectId: null, total: 1, dueSoon: 1, dueFrom: day(1), dueTo: day(1) });
    expect(dashboardModel(input(tasks, { home, events, scope: 'p3' })).projects.map((r) => r.projectId)).toEqual(['p3']);
    expect(dashboardModel(input(tasks, { home, events, scope: 'p3' })).noProject).toBeNull();
  });

  it('counts overdue and due-soon leaves and the due span of open tops', () => {
    const tasks = [task('a', { dueDate: day(-1) }), task('b', { dueDate: day(2) }), task('c', { dueDate: day(3) }), task('d', { dueDate: day(9), status: 'done' })];
    const home = { a: 'l_p1', b: 'l_p1', c: 'l_p1', d: 'l_p1' };
    expect(dashboardModel(input(tasks, { home })).projects[0]).toMatchObject({ overdue: 1, dueSoon: 1, dueFrom: day(-1), dueTo: day(3), done: 1, total: 4 });
  });

  it('compares tracked time with estimates, the running segment included and negative totals as 0', () => {
    const tasks = [task('a', { estimateSeconds: 3600 }), task('b', { estimateSeconds: 600 }), task('c')];
    const home = { a: 'l_p1', b: 'l_p1', c: 'l_p2' };
    const m = dashboardModel(input(tasks, {
      home,
      timeTotals: new Map([['a', 1800], ['b', -50]]),
      running: { taskId: 'b', segmentStartedAt: '2026-03-05T11:50:00.000Z' },
    }));
    expect(m.timeVsEstimate).toEqual([{ projectId: 'p1', spentSeconds: 2400, estimateSeconds: 4200, percent: 57, over: false }]);
  });

  it('orders tags by use, counts the root’s tags on its leaves and reports untagged work', () => {
    const tasks = [
      task('r', { tags: ['home'] }), task('r1', { parentId: 'r', status: 'done' }), task('r2', { parentId: 'r', tags: ['urgent'] }),
      task('u', {}), task('w', { tags: ['work'] }),
    ];
    const m = dashboardModel(input(tasks, { tagOrder: ['work', 'urgent', 'home'] }));
    expect(m.tags.map((t) => [t.tag, t.done, t.total])).toEqual([['home', 1, 2], ['work', 0, 1], ['urgent', 0, 1]]);
    expect(m.noTag).toMatchObject({ tag: null, total: 1 });
  });

  it('notes a top-level task in two projects only without a scope', () => {
    const tasks = [task('a')];
    const twice = { ...input(tasks), homeListsOf: () => ['l_p1', 'l_p2'] };
    expect(dashboardModel(twice).multiProject).toBe(true);
    expect(dashboardModel({ ...twice, scope: 'p1' }).multiProject).toBe(false);
  });
});

describe('summary figures', () => {
  it.each([
    ['today and the days before', [0, -1, -2, -4], 3],
    ['yesterday back when today has none', [-1, -2], 2],
    ['none when neither today nor yesterday', [-2, -3], 0],
  ])('the streak counts %s', (_label, offsets, n) => {
    expect(streakOf(new Set(offsets.map(day)), TODAY)).toBe(n);
  });

  it('counts parents in the streak and leaves due today', () => {
    const tasks = [task('p', { status: 'done', dueDate: TODAY }), task('c', { parentId: 'p', status: 'done', effort: 2 }), task('o', { effort: 3, dueDate: TODAY })];
    const s = summaryFigures(input(tasks, { events: [done('p', day(-1)), done('c', TODAY, { points: 2 })] }));
    expect(s).toMatchObject({ streak: 2, today: { done: 0, total: 1 }, pointsThisWeek: 2, openPoints: 3, dueToday: 1, doneThisWeek: 1 });
  });
});
