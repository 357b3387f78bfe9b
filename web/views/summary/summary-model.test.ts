import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import type { Task } from '../../core/records/records';
import type { CompletionEvent } from '../dashboard/dashboard-stats';
import { summaryModel, type SummaryBuild } from './summary-model';

// Thursday 5 March 2026, noon UTC; weeks start on Monday 2 March.
const NOW = '2026-03-05T12:00:00.000Z';
const TODAY = '2026-03-05';
const locked = { hasPin: true, unlocked: false };

let seq = 0;
const doneOn = (taskId: string, date: string): CompletionEvent => ({ id: `e${(seq += 1)}`, at: `${date}T10:00:00.000Z`, taskId, kind: 'done', payload: { points: 1 } });

function build(tasks: Partial<Task>[], over: Partial<SummaryBuild> & { locks?: ReturnType<typeof lock>[] } = {}): SummaryBuild {
  const { locks = [], ...rest } = over;
  const raw = makeRaw({
    projects: [makeProject({ id: 'p1', name: 'Home' }), makeProject({ id: 'p2', name: 'Work' })],
    lists: [makeList({ id: 'l1' }), makeList({ id: 'l2' }), makeList({ id: 'l3' })],
    listProjects: [{ listId: 'l1', projectId: 'p1', order: 0 }, { listId: 'l2', projectId: 'p2', order: 0 }],
    tasks: tasks.map((t, n) => makeTask({ id: `t${n}`, title: `task ${n}`, ...t })),
    locks,
  } as never);
  return {
    model: buildWorkspaceModel(raw, locks.length > 0 ? locked : { hasPin: false, unlocked: false }),
    events: [], now: NOW, zone: () => 0, weekFirst: 1, scope: null, compareTitles: (a, b) => a.localeCompare(b), ...rest,
  };
}

describe('summaryModel', () => {
  it('is empty for a new user with tasks but no completion', () => {
    const m = summaryModel(build([{ dueDate: TODAY }, {}]));
    expect(m).toMatchObject({ empty: true, today: { done: 0, total: 1 }, streak: 0, dueTodayCount: 1 });
  });

  it('shows four of six tasks due today and counts all six', () => {
    const m = summaryModel(build(Array.from({ length: 6 }, () => ({ dueDate: TODAY }))));
    expect(m.dueToday).toHaveLength(4);
    expect(m.dueTodayCount).toBe(6);
  });

  it('sums the week, the streak and the change from last week', () => {
    const tasks = [
      { status: 'done' as const, effort: 3 }, { status: 'done' as const }, { status: 'done' as const },
      { dueDate: '2026-03-01' }, { dueDate: TODAY, effort: 2 },
    ];
    const events = [doneOn('t0', TODAY), doneOn('t1', '2026-03-04'), doneOn('t2', '2026-02-25')];
    const m = summaryModel(build(tasks, { events }));
    expect(m).toMatchObject({
      empty: false, streak: 2, doneThisWeek: 2, delta: 1, pointsThisWeek: 2, overdue: 1, dueTodayCount: 1,
      week: { start: '2026-03-02', end: '2026-03-08' },
    });
    // Open leaves: the overdue one (1) and the one due today (2).
    expect(m.openPoints).toBe(3);
    expect(m.summaryInput).toEqual({ scope: null, doneThisWeek: 2, overdue: 1, tasks: [{ id: 't4', title: 'task 4' }, { id: 't3', title: 'task 3' }] });
  });

  // Only hidden lists that lie in the scope (any hidden list without one) are said to be left out.
  it.each([
    ['no scope and a hidden list', null, 'l2', true],
    ['a scope and a hidden list of another project', 'p1', 'l2', false],
    ['a scope and a hidden list of its own', 'p2', 'l2', true],
    ['no hidden list', null, null, false],
  ])('reports locked lists with %s', (_label, scope, hidden, lockedOut) => {
    const m = summaryModel(build([{ listId: 'l1' }], { scope, locks: hidden === null ? [] : [lock('list', hidden)] }));
    expect(m.lockedOut).toBe(lockedOut);
  });

  it('keeps to the scope project and names it', () => {
    const m = summaryModel(build([{ listId: 'l1', dueDate: TODAY }, { listId: 'l2', dueDate: TODAY }], { scope: 'p2' }));
    expect(m.scope).toEqual({ id: 'p2', name: 'Work' });
    expect(m.dueToday.map((c) => c.id)).toEqual(['t1']);
  });
});
