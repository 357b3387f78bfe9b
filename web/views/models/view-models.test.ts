import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { fixedZone } from '../../core/calendar/zone';
import type { Route } from '../../app/routing/route';
import { colourSlot } from './colour-slot';
import { taskCardOf } from './task-card';
import { taskRoute } from './task-route';
import { listTasks, navCounts, pickableLists, taskLabel, viewIndex } from './view-index';

const NOW = '2026-03-10T15:00:00.000Z'; // 11:00 in New York
const unlocked = { hasPin: true, unlocked: true };
const lockedSession = { hasPin: true, unlocked: false };

function cardOf(taskOver: Parameters<typeof makeTask>[0], extra: Partial<Parameters<typeof makeRaw>[0]> = {}, session = unlocked) {
  const task = makeTask(taskOver);
  const model = buildWorkspaceModel(makeRaw({ lists: [makeList({ id: 'l1', color: 'teal' })], tasks: [task], ...extra }), session);
  const row = model.tasks.find((r) => r.task.id === task.id);
  if (row === undefined) throw new Error('task not visible');
  return taskCardOf(row, { model, now: NOW });
}

describe('taskCardOf', () => {
  // The done check must come before the past-due one; a due time makes today's task overdue once passed.
  it.each([
    ['done with a past due date', { status: 'done' as const, dueDate: '2026-03-01' }, 'done'],
    ['due yesterday', { dueDate: '2026-03-09' }, 'overdue'],
    ['due today at a time already past', { dueDate: '2026-03-10', dueTime: '09:00' }, 'overdue'],
    ['due today without a time', { dueDate: '2026-03-10' }, 'today'],
    ['due today at a later time', { dueDate: '2026-03-10', dueTime: '18:00' }, 'today'],
    ['undated', {}, null],
  ])('due state of a task %s', (_label, over, state) => {
    expect(cardOf({ id: 't', ...over }).dueState).toBe(state);
  });

  it('shows no chip for lists the session hides and falls back to the empty gray entry', () => {
    const card = cardOf(
      { id: 't', listId: 'own' },
      {
        lists: [makeList({ id: 'own', color: 'red' })],
        locks: [lock('list', 'own')],
        memberships: [{ taskId: 't', listId: 'own', order: 0 }, { taskId: 't', listId: 'gone', order: 0 }],
      },
      lockedSession,
    );
    expect(card.lists).toEqual([]);
    expect(card.firstList).toEqual({ id: '', name: '', slot: 'gray' });
    expect(card.ownListCount).toBe(2);
  });

  it('maps the stored status, quadrant, chips and subtask facts', () => {
    const raw = makeRaw({
      lists: [makeList({ id: 'l1', title: 'Home', color: 'mauve' })],
      tasks: [
        makeTask({ id: 'p', status: 'in_progress', importance: 'high', urgency: 'low' }),
        makeTask({ id: 'c1', parentId: 'p', status: 'done' }),
        makeTask({ id: 'c2', parentId: 'p' }),
      ],
    });
    const model = buildWorkspaceModel(raw, unlocked);
    const [parent, child] = model.tasks;
    const card = taskCardOf(parent, { model, now: NOW, facts: { comments: new Map([['p', 3]]), timer: { taskId: 'p', totalMin: 7 } } });
    expect(card).toMatchObject({
      status: 'wip', quadrant: 'schedule', hasChildren: true, progress: { done: 1, total: 2 }, comments: 3,
      timer: { running: true, totalMin: 7 }, lists: [{ id: 'l1', name: 'Home', slot: 'gray' }], ownListCount: 1, isTopLevel: true,
    });
    expect(taskCardOf(child, { model, now: NOW })).toMatchObject({ ownListCount: 0, isTopLevel: false, timer: null, quadrant: 'none' });
  });
});

describe('colourSlot', () => {
  it.each([
    ['a slot', 'indigo', 'indigo'],
    ['an unknown colour', '#ff0000', 'gray'],
    ['no colour', null, 'gray'],
  ])('%s', (_label, colour, slot) => expect(colourSlot(colour)).toBe(slot));
});

function workspace() {
  return makeRaw({
    lists: [makeList({ id: 'a' }), makeList({ id: 'b' }), makeList({ id: 'c' })],
    projects: [makeProject({ id: 'p' })],
    listProjects: [{ listId: 'c', projectId: 'p' }],
    locks: [lock('list', 'b'), lock('project', 'p')],
    tasks: [
      makeTask({ id: 'a1', listId: 'a', dueDate: '2026-03-01' }),
      makeTask({ id: 'a2', listId: 'a', status: 'done' }),
      makeTask({ id: 'b1', listId: 'b' }),
      makeTask({ id: 'c1', listId: 'c', effort: 3 }),
      makeTask({ id: 'c1x', listId: 'c', parentId: 'c1' }),
    ],
  });
}

describe('viewIndex and its queries', () => {
  it('answers the same facts lazily list by list as all at once', () => {
    const model = buildWorkspaceModel(workspace(), unlocked);
    const lazy = viewIndex(model, { now: NOW });
    const firstA = lazy.get('a');
    const thenC = lazy.get('c');
    const full = new Map(viewIndex(buildWorkspaceModel(workspace(), unlocked), { now: NOW }));
    expect(firstA).toEqual(full.get('a'));
    expect(thenC).toEqual(full.get('c'));
    expect(full.get('a')).toEqual({ total: 2, done: 1, open: 1, overdue: 1, openPoints: 1 });
    expect(full.get('c')).toMatchObject({ total: 1, open: 1 });
  });

  it('keys its memo on the model object and the zone', () => {
    const model = buildWorkspaceModel(workspace(), unlocked);
    const zone = fixedZone(60);
    expect(viewIndex(model, { now: NOW, zone })).toBe(viewIndex(model, { now: NOW, zone }));
    expect(viewIndex(model, { now: NOW })).not.toBe(viewIndex(model, { now: NOW, zone }));
    expect(viewIndex(buildWorkspaceModel(workspace(), unlocked), { now: NOW })).not.toBe(viewIndex(model, { now: NOW }));
  });

  it('leaves hidden lists out of the index and their counts out of the sidebar', () => {
    const model = buildWorkspaceModel(workspace(), lockedSession);
    expect([...viewIndex(model, { now: NOW }).keys()]).toEqual(['a']);
    const nav = navCounts(model, { now: NOW });
    expect(nav.lists).toEqual([
      { kind: 'list', id: 'a', name: 'a', slot: 'gray', locked: false, openCount: 1, overdueCount: 1 },
      { kind: 'list', id: 'b', name: 'b', slot: 'gray', locked: true },
    ]);
    expect(nav.projects).toEqual([{ kind: 'project', id: 'p', name: 'p', slot: 'gray', locked: true }]);
    expect(pickableLists(model).map((l) => l.id)).toEqual(['a']);
    expect(listTasks(model, 'b')).toEqual([]);
    expect(taskLabel(model, 'b1')).toEqual({ kind: 'locked' });
  });

  it('counts a project from its roots once unlocked, and lists subtasks under their root list', () => {
    const model = buildWorkspaceModel(workspace(), unlocked);
    expect(navCounts(model, { now: NOW }).projects[0]).toMatchObject({ openCount: 1, overdueCount: 0 });
    expect(listTasks(model, 'c').map((r) => r.task.id)).toEqual(['c1', 'c1x']);
    expect(taskLabel(model, 'nope')).toBeNull();
  });
});

describe('taskRoute', () => {
  const model = buildWorkspaceModel(workspace(), unlocked);
  const row = (id: string) => model.tasks.find((r) => r.task.id === id) ?? model.tasks[0];
  it.each([
    ['a top-level task keeps the board', { view: 'board', scope: 'p' } as Route, 'c1', { view: 'board', scope: 'p', panel: { taskId: 'c1' } }],
    ['a subtask leaves the board for its list', { view: 'board', scope: 'p' } as Route, 'c1x', { view: 'workspace', list: 'c', scope: 'p', panel: { taskId: 'c1x' } }],
    ['the all view keeps any task', { view: 'workspace', list: 'all' } as Route, 'b1', { view: 'workspace', list: 'all', panel: { taskId: 'b1' } }],
    ['another list moves to the task’s list', { view: 'workspace', list: 'a' } as Route, 'b1', { view: 'workspace', list: 'b', panel: { taskId: 'b1' } }],
    ['upcoming keeps an open dated task', { view: 'upcoming' } as Route, 'a1', { view: 'upcoming', panel: { taskId: 'a1' } }],
  ])('%s', (_label, route, id, expected) => {
    expect(taskRoute(route, row(id))).toEqual(expected);
  });
});
