import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { checkViewMove } from '../../commands/families/view-commands';
import type { Task } from '../../core/records/records';
import { emptySnapshot } from '../../commands/snapshot';
import { upcomingCounts, upcomingModel, type UpcomingInput } from './upcoming-model';

// Wednesday 11 March 2026 in a UTC zone; weeks start on Monday, so this week ends on Sunday the 15th.
const WED = '2026-03-11T10:00:00.000Z';
const SUN = '2026-03-15T10:00:00.000Z';
const utc = () => 0;
const byTitle = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);
const session = { hasPin: false, unlocked: true };

function modelOf(tasks: Task[], extra: Partial<Parameters<typeof makeRaw>[0]> = {}) {
  return buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'l1' }), makeList({ id: 'l2' })],
    tasks,
    memberships: tasks.filter((t) => t.parentId === null).map((t, order) => ({ taskId: t.id, listId: t.listId, order })),
    ...extra,
  }), session);
}

function build(tasks: Task[], over: Partial<UpcomingInput> = {}) {
  return upcomingModel({
    model: modelOf(tasks), now: WED, zone: utc, scope: null, week: { firstDay: 1 }, compareTitles: byTitle,
    showDone: false, lingering: new Set(), ...over,
  });
}

const keysOf = (m: ReturnType<typeof build>) => Object.fromEntries(m.buckets.map((b) => [b.key, b.rows.map((r) => r.task.id)]));

describe('upcoming buckets', () => {
  it('puts each open task in the bucket of its due date, soonest bucket first', () => {
    const m = build([
      makeTask({ id: 'late', dueDate: '2026-03-02' }),
      makeTask({ id: 'now', dueDate: '2026-03-11' }),
      makeTask({ id: 'tmr', dueDate: '2026-03-12' }),
      makeTask({ id: 'fri', dueDate: '2026-03-13' }),
      makeTask({ id: 'sun', dueDate: '2026-03-15' }),
      makeTask({ id: 'mon', dueDate: '2026-03-16' }),
      makeTask({ id: 'sun2', dueDate: '2026-03-22' }),
      makeTask({ id: 'far', dueDate: '2026-03-23' }),
      makeTask({ id: 'undated' }),
    ]);
    expect(keysOf(m)).toEqual({
      overdue: ['late'], today: ['now'], tomorrow: ['tmr'], week: ['fri', 'sun'], next: ['mon', 'sun2'], later: ['far'], none: ['undated'],
    });
    expect(m.buckets.find((b) => b.key === 'week')?.range).toEqual({ start: '2026-03-13', end: '2026-03-15' });
    expect(m.buckets.find((b) => b.key === 'next')?.range).toEqual({ start: '2026-03-16', end: '2026-03-22' });
    expect(m.order).toEqual(['late', 'now', 'tmr', 'fri', 'sun', 'mon', 'sun2', 'far', 'undated']);
    expect(m.caughtUp).toBe(false);
  });

  it('sorts a bucket by quadrant, levels, due time (untimed first) and title', () => {
    const day = '2026-03-11';
    const m = build([
      makeTask({ id: 'b-late', title: 'b', dueDate: day, dueTime: '15:00' }),
      makeTask({ id: 'a-late', title: 'a', dueDate: day, dueTime: '15:00' }),
      makeTask({ id: 'untimed', title: 'z', dueDate: day }),
      makeTask({ id: 'drop', dueDate: day, importance: 'low', urgency: 'low' }),
      makeTask({ id: 'do', dueDate: day, importance: 'medium', urgency: 'high' }),
      makeTask({ id: 'do-high', dueDate: day, importance: 'high', urgency: 'high' }),
    ]);
    expect(keysOf(m).today).toEqual(['do-high', 'do', 'drop', 'untimed', 'a-late', 'b-late']);
  });

  // Done rows: [case, task, showDone, lingering, expected bucket, expected doneOn].
  it.each([
    ['done yesterday, due yesterday, show done: under today with its completion day',
      { dueDate: '2026-03-10', completedAt: '2026-03-10T18:00:00.000Z' }, true, false, 'today', '2026-03-10'],
    ['done without a completion time: its due date stands in',
      { dueDate: '2026-03-09' }, true, false, 'today', '2026-03-09'],
    ['completed here a moment ago: stays under overdue',
      { dueDate: '2026-03-10', completedAt: '2026-03-11T09:59:00.000Z' }, false, true, 'overdue', null],
    ['done for tomorrow, show done: stays under tomorrow',
      { dueDate: '2026-03-12', completedAt: '2026-03-11T08:00:00.000Z' }, true, false, 'tomorrow', null],
    ['done, neither shown nor lingering: gone', { dueDate: '2026-03-10' }, false, false, null, null],
  ] as const)('%s', (_name, fields, showDone, lingering, bucket, doneOn) => {
    const m = build([makeTask({ id: 'd', status: 'done', ...fields }), makeTask({ id: 'open', dueDate: '2026-03-10' })],
      { showDone, lingering: new Set(lingering ? ['d'] : []) });
    const found = m.buckets.find((b) => b.rows.some((r) => r.task.id === 'd'));
    expect(found?.key ?? null).toBe(bucket);
    expect(found?.rows.find((r) => r.task.id === 'd')?.doneOn ?? null).toBe(doneOn);
    // Done rows never count as open.
    expect(m.buckets.find((b) => b.key === 'overdue')?.count).toBe(1);
  });

  it('lists subtasks only with a due date, with the parent title, and each task once', () => {
    const m = build([
      makeTask({ id: 'p', title: 'Parent', dueDate: '2026-03-20' }),
      makeTask({ id: 'c', parentId: 'p', dueDate: '2026-03-12' }),
      makeTask({ id: 'c-undated', parentId: 'p' }),
      // A parent chain that loops: shown at most once each, never walked.
      makeTask({ id: 'x', parentId: 'y', dueDate: '2026-03-12' }),
      makeTask({ id: 'y', parentId: 'x', dueDate: '2026-03-12' }),
    ]);
    const rows = m.buckets.flatMap((b) => b.rows);
    expect(rows.find((r) => r.task.id === 'c')?.parentTitle).toBe('Parent');
    expect(rows.some((r) => r.task.id === 'c-undated')).toBe(false);
    expect(new Set(m.order).size).toBe(m.order.length);
  });

  it('is caught up with only later work, and has nothing coming up without any', () => {
    const caught = build([makeTask({ id: 't', dueDate: '2026-03-12' })]);
    expect(caught).toMatchObject({ caughtUp: true, nothingComingUp: false });
    const none = build([makeTask({ id: 'd', status: 'done', dueDate: '2026-03-12' })]);
    expect(none).toMatchObject({ caughtUp: false, nothingComingUp: true, buckets: [] });
  });

  it('keeps to the scope project and counts open tasks per bucket', () => {
    const tasks = [makeTask({ id: 'in', listId: 'l1', dueDate: '2026-03-11' }), makeTask({ id: 'out', listId: 'l2', dueDate: '2026-03-11' })];
    const model = modelOf(tasks, { projects: [makeProject({ id: 'pr' })], listProjects: [{ listId: 'l1', projectId: 'pr' }] });
    const input = { model, now: WED, zone: utc, week: { firstDay: 1 } };
    expect(upcomingCounts({ ...input, scope: null })).toEqual({ overdue: 0, today: 2, tomorrow: 0, week: 0, next: 0, later: 0, none: 0 });
    expect(upcomingCounts({ ...input, scope: 'pr' }).today).toBe(1);
  });
});

describe('upcoming drops', () => {
  const task = makeTask({ id: 't', dueDate: '2026-03-20' });
  const snapshot = { ...emptySnapshot, tasks: [task] };
  it.each([
    ['overdue is refused', 'overdue', WED, 'overdueTarget'],
    ['tomorrow is taken', 'tomorrow', WED, null],
    ['later this week, midweek, is taken', 'laterThisWeek', WED, null],
    // On the last day of the week, today plus two lies in the next week.
    ['later this week, on the last day of the week, is refused', 'laterThisWeek', SUN, 'emptyBucket'],
    ['no date is taken', 'noDate', WED, null],
  ] as const)('%s', (_name, bucket, now, reason) => {
    expect(checkViewMove(snapshot, { kind: 'upcomingBucket', taskId: 't', bucket }, { first: 1 }, new Date(now))).toBe(reason);
  });
});
