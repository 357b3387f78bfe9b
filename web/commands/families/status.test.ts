import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Task } from '../../core/records/records';
import { startHarness, type Harness } from '../../store/testing/harness-executor';
import type { CommandResult } from '../definitions';
import { makeList, makeSnapshot, makeTask, sequentialIds } from '../testing/fixtures';
import { membershipFacts, roundTripStore, taskFacts } from '../testing/store-roundtrip';
import type { WriteOp } from '../store-shapes';
import { bulkSetStatus, setCompletionPolicy, setTaskStatus } from './status';
import { liveTaskOf, rowOfOp } from './shared';
import { positionOf } from '../../core/tasks/tree-index';

const NOW = '2026-03-10T15:00:00.000Z';
const daily = { freq: 'daily', interval: 1 } as Task['recurrence'];
const lists = [makeList({ id: 'list_a' })];
const snap = (...tasks: Task[]) => makeSnapshot({ tasks, lists, memberships: tasks.filter((t) => !t.parentId).map((t, i) => ({ taskId: t.id, listId: 'list_a', order: i })) });

const kinds = (r: CommandResult, part: 'writes' | 'events') => r[part].map((w) => (part === 'events' ? `${String(rowOfOp(w)?.entityId)}:${String(rowOfOp(w)?.kind)}` : `${w.kind}:${String('id' in w ? w.id : undefined)}`));
const patchOf = (r: CommandResult, id: string) => r.patches.find((p) => p.id === id)?.patch;

describe('liveTaskOf', () => {
  it('finds the first live row of an id alike with and without the array\'s index', () => {
    const rows = [makeTask({ id: 'a', deletedAt: NOW }), makeTask({ id: 'b' }), makeTask({ id: 'a', title: 'live' }), makeTask({ id: 'a', title: 'later' })];
    const lookups = (tasks: readonly Task[]) => ['a', 'b', 'gone'].map((id) => liveTaskOf(tasks, id)?.title ?? null);
    const scanned = lookups(rows);
    const indexed = [...rows];
    positionOf(indexed, 'a');
    expect([scanned, lookups(indexed)]).toEqual([['live', 'b', null], ['live', 'b', null]]);
  });
});

describe('setTaskStatus', () => {
  it('rolls a repeating task to its next date instead of completing it, with an exact undo', () => {
    const task = makeTask({ id: 'rep', dueDate: '2026-03-09', recurrence: daily });
    const r = setTaskStatus(snap(task), 'rep', 'done', NOW, sequentialIds());
    expect(patchOf(r, 'rep')).toEqual({ status: 'todo', completedAt: NOW, dueDate: '2026-03-11', dueTime: null });
    expect(kinds(r, 'events')).toEqual(['rep:done', 'rep:recurrenceRolled']);
    expect(r.events[1] && rowOfOp(r.events[1])).toMatchObject({ payload: { from: '2026-03-09', to: '2026-03-11', missed: 1 } });
    expect(r.undo?.labelKey).toBe('toast.doneNext');
    expect(r.undo?.inverse).toEqual([
      { kind: 'task.update', id: 'rep', patch: { status: 'todo', completedAt: null, dueDate: '2026-03-09', dueTime: null } },
      { kind: 'event.retract', ids: r.events.map((e) => String(rowOfOp(e)?.id)) },
    ]);
  });

  // Derived status: deleted children do not count, and a parent cycle in stored data must not hang.
  it.each([
    ['the last open child completes its parent',
      [makeTask({ id: 'p' }), makeTask({ id: 'c1', parentId: 'p', status: 'done' }), makeTask({ id: 'c2', parentId: 'p' })],
      'c2', ['c2:done', 'p:done']],
    ['a deleted open sibling does not hold the parent back',
      [makeTask({ id: 'p' }), makeTask({ id: 'c2', parentId: 'p' }), makeTask({ id: 'gone', parentId: 'p', deletedAt: NOW })],
      'c2', ['c2:done', 'p:done']],
    ['a parent without auto-complete stays open',
      [makeTask({ id: 'p', autoComplete: false }), makeTask({ id: 'c2', parentId: 'p' })],
      'c2', ['c2:done']],
    ['grandparents complete too',
      [makeTask({ id: 'g' }), makeTask({ id: 'p', parentId: 'g' }), makeTask({ id: 'c2', parentId: 'p' })],
      'c2', ['c2:done', 'p:done', 'g:done']],
    ['a parent cycle in stored data ends',
      [makeTask({ id: 'x', parentId: 'y' }), makeTask({ id: 'y', parentId: 'x' }), makeTask({ id: 'c2', parentId: 'x' })],
      'c2', ['c2:done', 'x:done', 'y:done']],
  ])('%s', (_label, tasks, id, events) => {
    const r = setTaskStatus(snap(...tasks), id, 'done', NOW, sequentialIds());
    expect(kinds(r, 'events')).toEqual(events);
    expect(r.undo?.inverse.filter((w) => w.kind === 'task.update')).toHaveLength(events.length);
  });

  it('derives the status of an auto-complete parent from its leaves', () => {
    const tasks = [
      makeTask({ id: 'p', status: 'done', completedAt: NOW }),
      makeTask({ id: 'c1', parentId: 'p', status: 'done', completedAt: '2026-03-09T10:00:00.000Z' }),
      makeTask({ id: 'c2', parentId: 'p', status: 'done', completedAt: '2026-03-09T12:00:00.000Z' }),
      makeTask({ id: 'c3', parentId: 'p', status: 'done', completedAt: '2026-03-09T11:00:00.000Z' }),
    ];
    const reopen = setTaskStatus(snap(...tasks), 'p', 'todo', NOW, sequentialIds());
    expect(reopen.patches.map((p) => [p.id, p.patch.status])).toEqual([['c2', 'todo'], ['p', 'in_progress']]);
    expect(reopen.undo?.labelKey).toBe('toast.reopened');
    expect(() => setTaskStatus(snap(...tasks), 'p', 'in_progress', NOW, sequentialIds())).toThrow(/derivedStatus/);
  });

  it.each([
    ['a time that is not a date', 'rep', 'yesterday', /invalidNow/],
    ['an unknown task', 'nope', NOW, /notFound/],
  ])('refuses %s', (_label, id, now, error) => {
    expect(() => setTaskStatus(snap(makeTask({ id: 'rep' })), id, 'done', now, sequentialIds())).toThrow(error);
  });
});

describe('bulkSetStatus and setCompletionPolicy', () => {
  it.each([
    ['reopening open tasks changes nothing', ['a', 'b'], 'todo', []],
    ['completing a parent completes its open leaves, the parent follows', ['p'], 'done', ['c:done', 'p:done']],
    ['completing a manual parent completes it and its leaves', ['m'], 'done', ['m:done', 'mc:done']],
  ])('%s', (_label, ids, status, events) => {
    const tasks = [
      makeTask({ id: 'a' }), makeTask({ id: 'b', status: 'in_progress' }),
      makeTask({ id: 'p' }), makeTask({ id: 'c', parentId: 'p' }),
      makeTask({ id: 'm', autoComplete: false }), makeTask({ id: 'mc', parentId: 'm' }),
    ];
    const r = bulkSetStatus(snap(...tasks), { taskIds: ids, status: status as 'todo' }, NOW, sequentialIds());
    expect(kinds(r, 'events')).toEqual(events);
  });

  it('turning auto-complete on sets the derived status and reports the timer to stop', () => {
    const tasks = [makeTask({ id: 'p', autoComplete: false }), makeTask({ id: 'c', parentId: 'p', status: 'done' })];
    const timer = { taskId: 'p' } as never;
    const r = setCompletionPolicy({ ...snap(...tasks), timer }, { taskId: 'p', autoComplete: true }, NOW, sequentialIds());
    expect(patchOf(r, 'p')).toEqual({ autoComplete: true, status: 'done', completedAt: NOW });
    expect(r.consequences).toMatchObject({ stopTimerTaskIds: ['p'] });
    expect(r.undo?.inverse[0]).toEqual({ kind: 'task.update', id: 'p', patch: { autoComplete: false, status: 'todo', completedAt: null } });
  });
});

describe('status round trip on the store', () => {
  let harness: Harness;
  beforeAll(() => {
    harness = startHarness();
  });
  afterAll(() => harness?.stop());

  const seed: WriteOp[] = [
    { kind: 'list.insert', row: { id: 'list_a', title: 'A' } },
    { kind: 'task.insert', row: { id: 'rep', listId: 'list_a', title: 'rep', dueDate: '2026-03-09', dueTime: '09:30', recurrence: daily } },
    { kind: 'task.insert', row: { id: 'p', listId: 'list_a', title: 'p', autoComplete: true } },
    { kind: 'task.insert', row: { id: 'c1', listId: 'list_a', title: 'c1', parentId: 'p', status: 'done', completedAt: '2026-03-08T10:00:00.000Z' } },
    { kind: 'task.insert', row: { id: 'c2', listId: 'list_a', title: 'c2', parentId: 'p', order: 1 } },
    { kind: 'task.setLists', taskId: 'rep', listIds: ['list_a'] },
    { kind: 'task.setLists', taskId: 'p', listIds: ['list_a'] },
  ];

  it.each([
    ['the recurrence roll', 'rep', { rep: { status: 'todo', dueDate: '2026-03-11', dueTime: '09:30' } }],
    ['the auto-completion of the parent', 'c2', { c2: { status: 'done' }, p: { status: 'done', completedAt: NOW } }],
  ])('commits and undoes %s', async (_label, id, expected) => {
    const store = await roundTripStore(harness, seed, '2026-03-01T10:00:00.000Z');
    const before = await store.read();
    const result = setTaskStatus(before, id, 'done', NOW, sequentialIds());
    await store.commit(result, NOW);
    const after = await store.read();
    for (const [taskId, fields] of Object.entries(expected)) expect(after.tasks.find((t) => t.id === taskId)).toMatchObject(fields);
    await store.undo(result, NOW);
    const undone = await store.read();
    expect(taskFacts(undone)).toEqual(taskFacts(before));
    expect(membershipFacts(undone)).toEqual(membershipFacts(before));
  });
});
