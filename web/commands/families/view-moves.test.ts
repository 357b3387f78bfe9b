import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../../core/records/records';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import { makeTask, sequentialIds } from '../testing/fixtures';
import { roundTripStore, taskFacts } from '../testing/store-roundtrip';
import { applyViewMove, bucketDate, type ViewMove } from './view-moves';
import { rowOfOp } from './shared';

// Tuesday 10 March 2026, weeks from Monday: the week ends on Sunday the 15th.
const NOW = new Date('2026-03-10T15:00:00.000Z');
const week = { firstDay: 1 };
const planned = { startDate: '2026-03-12', dueDate: '2026-03-14' };
type MoveBody = ViewMove extends infer M ? (M extends ViewMove ? Omit<M, 'taskId'> : never) : never;

describe('applyViewMove', () => {
  const answer = (task: Task, move: MoveBody, tasks: Task[] = [task]) =>
    applyViewMove({ tasks, weekInfo: week }, { ...move, taskId: task.id } as ViewMove, NOW, sequentialIds());

  it.each<[string, Partial<Task>, MoveBody, Record<string, unknown>]>([
    ['resizing the start past the due date stops at the due date', planned, { kind: 'timelineResize', edge: 'start', date: '2026-03-20' }, { startDate: '2026-03-14' }],
    ['resizing the end before the start stops at the start', planned, { kind: 'timelineResize', edge: 'end', date: '2026-03-01' }, { dueDate: '2026-03-12' }],
    ['moving a bar moves both dates', planned, { kind: 'timelineMove', days: 3 }, { startDate: '2026-03-15', dueDate: '2026-03-17' }],
    ['a next-week drop lands on the Monday after', {}, { kind: 'upcomingBucket', bucket: 'nextWeek' }, { dueDate: '2026-03-16' }],
    ['an all-day drop clears the time and reminder', { dueDate: '2026-03-10', dueTime: '09:00', reminderOffsetMin: 5 }, { kind: 'calendarAllDay', date: '2026-03-11' }, { dueDate: '2026-03-11', dueTime: null, reminderOffsetMin: null }],
    ['a quadrant drop keeps a level that already agrees', { importance: 'medium', urgency: 'low' }, { kind: 'quadrant', quadrant: 'do' }, { importance: 'medium', urgency: 'high' }],
  ])('%s', (_label, fields, move, patch) => {
    expect(answer(makeTask({ id: 't', ...fields }), move)).toMatchObject({ ok: true, kind: 'write', patches: [{ id: 't', patch }] });
  });

  it.each<[string, Partial<Task>, MoveBody, string]>([
    ['a drop on the overdue bucket', {}, { kind: 'upcomingBucket', bucket: 'overdue' }, 'overdueTarget'],
    ['a drop on the day it is already due', { dueDate: '2026-03-11' }, { kind: 'calendarDay', date: '2026-03-11' }, 'unchanged'],
    ['a due date before the start', planned, { kind: 'calendarDay', date: '2026-03-01' }, 'invalid'],
    ['a board status drop on the status it has', {}, { kind: 'boardStatus', status: 'todo' }, 'unchanged'],
  ])('refuses %s', (_label, fields, move, reason) => {
    expect(answer(makeTask({ id: 't', ...fields }), move)).toMatchObject({ ok: false, reason });
  });

  it('hands status drops to the status command, except on an auto-complete parent', () => {
    const parent = makeTask({ id: 'p' });
    expect(answer(parent, { kind: 'boardStatus', status: 'done' })).toMatchObject({ ok: true, kind: 'delegate', input: { taskId: 'p', status: 'done' } });
    expect(answer(parent, { kind: 'boardStatus', status: 'done' }, [parent, makeTask({ id: 'c', parentId: 'p' })])).toMatchObject({ ok: false, reason: 'autoParent' });
  });

  it('throws on a move kind it does not know', () => {
    expect(() => answer(makeTask({ id: 't' }), { kind: 'sideways' } as never)).toThrow('unknown move: {"kind":"sideways","taskId":"t"}');
  });

  it('gives no date for a bucket the week leaves empty', () => {
    // On a Saturday with weeks from Monday, "later this week" would be Monday, which is next week.
    expect(bucketDate('laterThisWeek', '2026-03-14', week)).toBeNull();
  });
});

describe('view moves on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  it('a calendar slot drop commits guarded by the stamp and its undo restores the dates', async () => {
    const store = await roundTripStore(harness, [
      { kind: 'list.insert', row: { id: 'l1', title: 'L' } },
      { kind: 'task.insert', row: { id: 't', listId: 'l1', title: 't', dueDate: '2026-03-11' } },
    ], '2026-03-01T10:00:00.000Z');
    const before = await store.read();
    const r = applyViewMove({ tasks: before.tasks, weekInfo: week, actor: { id: 'u1', name: 'Ann' } }, { kind: 'calendarSlot', taskId: 't', date: '2026-03-12', time: '10:30' }, NOW, sequentialIds());
    if (!r.ok || r.kind !== 'write') throw new Error('expected writes');
    expect(r.events.map((e) => rowOfOp(e))).toMatchObject([{ payload: { field: 'dueDate' }, actorName: 'Ann' }, { payload: { field: 'dueTime' } }]);
    await store.commit({ patches: [], writes: r.writes, events: r.events }, NOW.toISOString());
    expect((await store.read()).tasks[0]).toMatchObject({ dueDate: '2026-03-12', dueTime: '10:30' });
    await store.commit({ patches: [], writes: r.undo.writes, events: [] }, NOW.toISOString());
    expect(taskFacts(await store.read())).toEqual(taskFacts(before));
  });
});
