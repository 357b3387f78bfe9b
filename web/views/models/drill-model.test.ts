import { describe, expect, it } from 'vitest';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { buildWorkspaceModel, type ReadModelRaw } from '../../commands/read-model/workspace-model';
import { drillModel } from './drill-model';
import { drillPath, drillStack, storedPlaceOf, type DrillPlace } from './drill-place';
import { taskWindowState } from './task-window-state';

const NOW = '2026-03-10T09:00:00.000Z';

// Projects: p1 (lists l1, l2 shared view-only), p2 (locked, list l3); l4 outside any project, default.
// Task t sits in l1 and l2; t1 is its subtask; u is in l2; d was deleted from l1; x is in locked l3.
function raw(over: Partial<ReadModelRaw> = {}): ReadModelRaw {
  return makeRaw({
    projects: [makeProject({ id: 'p1', order: 0 }), makeProject({ id: 'p2', order: 1 })],
    lists: [
      makeList({ id: 'l1', order: 0 }), makeList({ id: 'l2', order: 1 }), makeList({ id: 'l3', order: 2 }),
      makeList({ id: 'l4', order: 3, isDefault: true }),
    ],
    listProjects: [{ listId: 'l1', projectId: 'p1' }, { listId: 'l2', projectId: 'p1' }, { listId: 'l3', projectId: 'p2' }],
    tasks: [
      makeTask({ id: 't', title: 'Task', listId: 'l1', order: 0 }),
      makeTask({ id: 't1', title: 'Sub', listId: 'l1', parentId: 't', order: 0 }),
      makeTask({ id: 'u', title: 'U', listId: 'l2', order: 1 }),
      makeTask({ id: 'done', listId: 'l1', order: 2, status: 'done' }),
      makeTask({ id: 'x', title: 'Secret', listId: 'l3', order: 0 }),
    ],
    memberships: [
      { taskId: 't', listId: 'l1', order: 0 }, { taskId: 't', listId: 'l2', order: 0 },
      { taskId: 'u', listId: 'l2', order: 1 }, { taskId: 'done', listId: 'l1', order: 2 }, { taskId: 'x', listId: 'l3', order: 0 },
    ],
    deletedTasks: [makeTask({ id: 'd', title: 'Gone', listId: 'l1', deletedAt: NOW })],
    locks: [lock('project', 'p2')],
    shares: [share('list', 'l2', 'viewer')],
    ...over,
  });
}

const locked = buildWorkspaceModel(raw(), { hasPin: true, unlocked: false });
const open = buildWorkspaceModel(raw(), { hasPin: true, unlocked: true });
const input = (model = locked) => ({ model, now: NOW });
const ids = (rows: readonly { task: { id: string } }[]) => rows.map((r) => r.task.id);

describe('drill levels', () => {
  it('lists projects with their list counts, and a locked project without one', () => {
    expect(drillModel(input(), { level: 'projects' })).toEqual({
      kind: 'projects', allCount: 3,
      projects: [
        { id: 'p1', name: 'p1', color: null, locked: false, count: 2 },
        { id: 'p2', name: 'p2', color: null, locked: true, count: null },
      ],
    });
  });

  it.each([
    ['a project', 'p1', { kind: 'lists', projectName: 'p1', lists: ['l1', 'l2'] }],
    ['everything', 'all', { kind: 'lists', projectName: null, lists: ['l1', 'l2', 'l4'] }],
    ['a locked project', 'p2', { kind: 'locked' }],
    ['a removed project', 'gone', { kind: 'removed' }],
  ])('lists of %s', (_label, project, expected) => {
    const out = drillModel(input(), { level: 'lists', project });
    expect(out.kind === 'lists' ? { kind: out.kind, projectName: out.projectName, lists: out.lists.map((l) => l.id) } : out).toEqual(expected);
  });

  // As the sidebar counts: a parent counts through its open subtasks, done tasks not at all.
  it('counts the open tasks of a list from its facts', () => {
    const out = drillModel(input(), { level: 'lists', project: 'p1' });
    expect(out.kind === 'lists' && out.lists.map((l) => l.count)).toEqual([1, 2]);
  });

  // One list: its open top-level rows; "all": every visible list's rows, a task in two lists once.
  it.each([
    ['one editable list', { project: 'p1', list: 'l1' }, { rows: ['t'], hiddenLists: 0, target: 'l1', listName: 'l1' }],
    ['a view-only list has no target', { project: 'p1', list: 'l2' }, { rows: ['t', 'u'], hiddenLists: 0, target: null, listName: 'l2' }],
    ['all of a project', { project: 'p1', list: 'all' }, { rows: ['t', 'u'], hiddenLists: 0, target: 'l1', listName: null }],
    ['all of everything', { project: 'all', list: 'all' }, { rows: ['t', 'u'], hiddenLists: 0, target: 'l4', listName: null }],
  ])('tasks of %s', (_label, place, expected) => {
    const out = drillModel(input(), { level: 'tasks', ...place });
    expect(out.kind === 'tasks' ? { rows: ids(out.rows), hiddenLists: out.hiddenLists, target: out.target, listName: out.listName } : out).toEqual(expected);
  });

  it('counts hidden lists among everything once the locked project shows them', () => {
    const model = buildWorkspaceModel(raw({ locks: [lock('list', 'l4')] }), { hasPin: true, unlocked: false });
    const out = drillModel(input(model), { level: 'tasks', project: 'all', list: 'all' });
    expect(out.kind === 'tasks' && [out.hiddenLists, out.target]).toEqual([1, 'l1']);
  });

  it.each([
    ['a locked list', { project: 'p2', list: 'l3' }, 'locked'],
    ['a removed list', { project: 'p1', list: 'nope' }, 'removed'],
  ])('tasks of %s', (_label, place, kind) => {
    expect(drillModel(input(), { level: 'tasks', ...place }).kind).toBe(kind);
  });

  it('shows a task with its parent and children', () => {
    const out = drillModel(input(), { level: 'task', project: 'p1', list: 'l1', task: 't' });
    expect(out.kind === 'task' && { row: out.row.task.id, parent: out.parentTitle, children: ids(out.children) }).toEqual({ row: 't', parent: null, children: ['t1'] });
    const sub = drillModel(input(), { level: 'task', project: 'p1', list: 'l1', task: 't1' });
    expect(sub.kind === 'task' && sub.parentTitle).toBe('Task');
  });

  it.each([
    ['deleted', 'd', null, { kind: 'taskGone', gone: 'deleted', taskId: 'd' }],
    ['unknown', 'zz', null, { kind: 'taskGone', gone: 'notfound', taskId: 'zz' }],
    ['still loading', 't', 'loading', { kind: 'taskGone', gone: 'notfound', taskId: 't' }],
    ['said no access', 't', 'noaccess', { kind: 'taskGone', gone: 'noaccess', taskId: 't' }],
  ])('a task that is %s is gone', (_label, task, state, expected) => {
    expect(drillModel({ ...input(), state }, { level: 'task', project: 'p1', list: 'l1', task })).toEqual(expected);
  });

  it('a task in a locked project reads locked', () => {
    expect(drillModel(input(), { level: 'task', project: 'p2', list: 'l3', task: 'x' }).kind).toBe('locked');
  });
});

describe('stored drill places', () => {
  const places: DrillPlace[] = [
    { level: 'projects' },
    { level: 'lists', project: 'p1' },
    { level: 'tasks', project: 'p1', list: 'all' },
    { level: 'task', project: 'p1', list: 'l1', task: 't1' },
  ];

  it('stores each level and reads the stack back, one task place per ancestor', () => {
    expect(places.map(storedPlaceOf)).toEqual([
      { drillLevel: 'projects' }, { drillLevel: 'lists', drillItemId: 'p1' },
      { drillLevel: 'tasks', drillItemId: 'p1/all' }, { drillLevel: 'task', drillItemId: 'p1/l1/t1' },
    ]);
    expect(drillStack(open, storedPlaceOf(places[3] as DrillPlace))).toEqual([
      { level: 'projects' }, { level: 'lists', project: 'p1' }, { level: 'tasks', project: 'p1', list: 'l1' },
      { level: 'task', project: 'p1', list: 'l1', task: 't' }, { level: 'task', project: 'p1', list: 'l1', task: 't1' },
    ]);
  });

  it.each([
    ['nothing', null],
    ['an unknown level', { drillLevel: 'nope' as never, drillItemId: 'p1' }],
    ['a task place with too few parts', { drillLevel: 'task' as const, drillItemId: 'p1/t1' }],
    ['an empty segment', { drillLevel: 'tasks' as const, drillItemId: 'p1/' }],
  ])('reads %s as the root', (_label, stored) => {
    expect(drillStack(open, stored)).toEqual([{ level: 'projects' }]);
  });

  it('stops a parent loop in stored data', () => {
    const model = buildWorkspaceModel(raw({
      tasks: [makeTask({ id: 'a', parentId: 'b', listId: 'l1' }), makeTask({ id: 'b', parentId: 'a', listId: 'l1' })],
    }), { hasPin: false, unlocked: true });
    expect(drillStack(model, { drillLevel: 'task', drillItemId: 'p1/l1/a' }).map((p) => (p.level === 'task' ? p.task : p.level))).toEqual(['projects', 'lists', 'tasks', 'b', 'a']);
  });

  // A hidden place always cuts the path; a missing one only when restoring.
  it.each([
    ['a project now locked', [{ level: 'lists', project: 'p2' }, { level: 'tasks', project: 'p2', list: 'l3' }], true, 1, 'p2'],
    ['a deleted task on restore', [{ level: 'lists', project: 'p1' }, { level: 'tasks', project: 'p1', list: 'l1' }, { level: 'task', project: 'p1', list: 'l1', task: 'd' }], true, 3, 'd'],
    ['a deleted task while browsing', [{ level: 'lists', project: 'p1' }, { level: 'tasks', project: 'p1', list: 'l1' }, { level: 'task', project: 'p1', list: 'l1', task: 'd' }], false, 4, null],
    ['"all" stands', [{ level: 'lists', project: 'all' }, { level: 'tasks', project: 'all', list: 'all' }], true, 3, null],
  ] as const)('%s', (_label, rest, restore, kept, focus) => {
    const out = drillPath(locked, [{ level: 'projects' }, ...rest], restore);
    expect([out.stack.length, out.focus]).toEqual([kept, focus]);
  });
});

describe('task window state', () => {
  it.each([
    ['a visible task opens the editor', open, 't', {}, { kind: 'editor', title: 'Task', readonly: false }],
    ['a view-only task opens read-only', open, 'u', {}, { kind: 'editor', title: 'U', readonly: true }],
    ['a deleted task names itself with undo', open, 'd', {}, { kind: 'deleted', title: 'Gone', canUndo: true }],
    ['a task in a locked list while locked', locked, 'x', {}, { kind: 'locked', title: null, canUndo: false }],
    ['the same task once unlocked', open, 'x', {}, { kind: 'editor', title: 'Secret', readonly: false }],
    ['an unknown task', open, 'zz', {}, { kind: 'notfound', title: null, canUndo: false }],
    ['a given outcome wins', open, 't', { given: 'noaccess' as const }, { kind: 'noaccess', title: null, canUndo: false }],
  ])('%s', (_label, model, taskId, extra, expected) => {
    expect(taskWindowState({ model, taskId, ...extra })).toMatchObject({ taskId, ...expected });
  });

  // Tasks the read model no longer holds: only the last known row says what happened.
  it.each([
    ['last seen in a locked list while locked', { title: 'S', listId: 'l3' }, locked, 'locked'],
    ['last seen deleted', { title: 'S', listId: 'l1', deletedAt: NOW }, open, 'deleted'],
    ['last seen alive', { title: 'S', listId: 'l1' }, open, 'notfound'],
  ])('absent and %s', (_label, last, model, kind) => {
    expect(taskWindowState({ model, taskId: 'absent', last }).kind).toBe(kind);
  });
});
