import { describe, expect, it } from 'vitest';
import { accessOf, canWrite, computeAccess, type AccessInput, type AccessTask } from './access';
import { listLockState, lockSetsOf } from './lock-sets';
import type { ShareRow } from './share-index';

const task = (id: string, over: Partial<AccessTask> = {}): AccessTask => ({ id, parentId: null, listId: 'list_a', deletedAt: null, ...over });
const T0 = '2026-01-01T00:00:00.000Z';
const share = (entity: 'list' | 'project', entityId: string, role: ShareRow['role'], status = 'active'): ShareRow => ({ entity, entityId, role, status });
const listLock = (id: string) => ({ entityType: 'list', entityId: id });
const projectLock = (id: string) => ({ entityType: 'project', entityId: id });

function makeInput(over: Partial<AccessInput> = {}): AccessInput {
  return { tasks: [task('t1')], memberships: [], listProjects: [], locks: [], shares: [], hasPin: true, unlocked: false, ...over };
}

const inBoth = { tasks: [task('t1')], memberships: [{ taskId: 't1', listId: 'list_a' }, { taskId: 't1', listId: 'list_b' }] };

describe('lock sets', () => {
  it('locks nothing without a PIN, whatever rows are stored', () => {
    const sets = lockSetsOf(false, [listLock('list_a'), projectLock('p1')], [{ listId: 'list_b', projectId: 'p1' }]);
    expect([...sets.effective, ...sets.lockedLists, ...sets.lockedProjects, ...sets.inLockedProject]).toEqual([]);
  });

  // A list locked itself and inside a locked project must say so, or unlocking the list looks enough.
  it.each([
    ['a list in a locked project that is also locked', 'list_a', 'inLockedProject'],
    ['a list locked on its own', 'list_b', 'locked'],
    ['a list behind a lock row of an odd kind, read as a project', 'list_c', 'inLockedProject'],
    ['an unlocked list', 'list_d', 'none'],
  ] as const)('reports %s', (_label, listId, state) => {
    const sets = lockSetsOf(
      true,
      [listLock('list_a'), listLock('list_b'), projectLock('p1'), { entityType: 'folder', entityId: 'p2' }],
      [{ listId: 'list_a', projectId: 'p1' }, { listId: 'list_c', projectId: 'p2' }],
    );
    expect(listLockState(listId, sets)).toBe(state);
  });
});

describe('computeAccess visibility', () => {
  const sub = { tasks: [task('root', { listId: 'list_a' }), task('kid', { parentId: 'root', listId: 'list_z' })] };

  it.each<[string, Partial<AccessInput>, string, string, string[]]>([
    ['a task in a locked and an open list stays, shown only in the open one', { ...inBoth, locks: [listLock('list_a')] }, 't1', 'visible', ['list_b']],
    ['a task whose lists are all locked is locked', { ...inBoth, locks: [listLock('list_a'), listLock('list_b')] }, 't1', 'locked', []],
    ['the same task with the app unlocked shows in all its lists', { ...inBoth, locks: [listLock('list_a'), listLock('list_b')], unlocked: true }, 't1', 'visible', ['list_a', 'list_b']],
    ['lock rows without a PIN hide nothing', { locks: [listLock('list_a')], hasPin: false }, 't1', 'visible', ['list_a']],
    ['a task in a list of a locked project is locked', { locks: [projectLock('p1')], listProjects: [{ listId: 'list_a', projectId: 'p1' }] }, 't1', 'locked', []],
    ['a subtask follows its root into a locked list', { ...sub, locks: [listLock('list_a')] }, 'kid', 'locked', []],
    ['a subtask is shown in its root’s lists, not its own home', sub, 'kid', 'visible', ['list_a']],
    ['a subtask of a deleted parent is deleted', { tasks: [task('root', { deletedAt: '2026-01-01T00:00:00.000Z' }), task('kid', { parentId: 'root' })] }, 'kid', 'deleted', ['list_a']],
    ['a list share that ended puts its tasks out of reach', { shares: [share('list', 'list_a', 'editor', 'ended')] }, 't1', 'noAccess', ['list_a']],
    ['a list whose own share ended but whose project is still shared stays', { shares: [share('list', 'list_a', 'editor', 'ended'), share('project', 'p1', 'viewer')], listProjects: [{ listId: 'list_a', projectId: 'p1' }] }, 't1', 'visible', ['list_a']],
    ['a list reached only through a project share that ended is out of reach', { shares: [share('project', 'p1', 'editor', 'revoked')], listProjects: [{ listId: 'list_a', projectId: 'p1' }] }, 't1', 'noAccess', ['list_a']],
    ['the user’s own project without any share keeps its lists', { listProjects: [{ listId: 'list_a', projectId: 'p1' }] }, 't1', 'visible', ['list_a']],
    ['a task with one list still shared is reachable', { ...inBoth, shares: [share('list', 'list_a', 'editor', 'ended')] }, 't1', 'visible', ['list_a', 'list_b']],
    ['being out of reach comes before being locked', { shares: [share('list', 'list_a', 'editor', 'ended')], locks: [listLock('list_a')] }, 't1', 'noAccess', []],
  ])('%s', (_label, over, taskId, visibility, listIds) => {
    const row = computeAccess(makeInput(over)).rows.get(taskId);
    expect(row).toMatchObject({ visibility, listIds });
  });

  it('ends the climb at a parent cycle and keeps every task', () => {
    const result = computeAccess(makeInput({ tasks: [task('a', { parentId: 'b' }), task('b', { parentId: 'a', listId: 'list_b' }), task('c')] }));
    expect([...result.rows.values()].map((r) => [r.task.id, r.rootId])).toEqual([['a', 'b'], ['b', 'a'], ['c', 'c']]);
  });

  it.each<[string, ReturnType<typeof task>[], [string, string, boolean][]]>([
    ['its own parent', [task('a', { parentId: 'a' })], [['a', 'a', false]]],
    ['under a missing parent', [task('a', { parentId: 'gone' })], [['a', 'a', false]]],
    ['a parent of its own parent', [task('a', { parentId: 'p' }), task('p', { parentId: 'p', deletedAt: T0 })], [['a', 'p', true], ['p', 'p', true]]],
    ['a cycle of three', [task('a', { parentId: 'b' }), task('b', { parentId: 'c' }), task('c', { parentId: 'a' })], [['a', 'c', false], ['b', 'a', false], ['c', 'b', false]]],
    ['a deleted grandparent', [task('g', { deletedAt: T0 }), task('p', { parentId: 'g' }), task('a', { parentId: 'p' }), task('d', { parentId: 'a' })],
      [['g', 'g', true], ['p', 'g', true], ['a', 'g', true], ['d', 'g', true]]],
    ['a deleted child under a live parent', [task('p'), task('a', { parentId: 'p', deletedAt: T0 })], [['p', 'p', false], ['a', 'p', true]]],
  ])('climbs to the root: %s', (_label, tasks, expected) => {
    const rows = computeAccess(makeInput({ tasks })).rows;
    expect([...rows.values()].map((r) => [r.task.id, r.rootId, r.visibility === 'deleted'])).toEqual(expected);
  });

  const first = task('a');
  const again = task('a', { listId: 'list_b', deletedAt: T0 });
  const kid = task('kid', { parentId: 'a' });
  it.each<[string, Partial<AccessInput>]>([
    ['among the tasks', { tasks: [first, task('b'), again, kid] }],
    ['in the tasks read after them', { tasks: [first, task('b'), kid], moreTasks: [again] }],
  ])('keeps the first record of an id repeated %s, in its first place, and climbs through it', (_label, over) => {
    const result = computeAccess(makeInput({ ...over, locks: [listLock('list_b')] }));
    expect([...result.rows.values()].map((r) => [r.task, r.rootId, r.visibility])).toEqual([
      [first, 'a', 'visible'], [task('b'), 'b', 'visible'], [kid, 'a', 'visible'],
    ]);
    expect(result.visible.map((r) => r.task.id)).toEqual(['a', 'b', 'kid']);
  });

  it('lists visible rows in task order', () => {
    const tasks = [task('t3'), task('t1', { listId: 'list_b' }), task('t2')];
    const result = computeAccess(makeInput({ tasks, locks: [listLock('list_b')] }));
    expect(result.visible.map((r) => r.task.id)).toEqual(['t3', 't2']);
  });
});

describe('computeAccess roles', () => {
  const twoProjects = [{ listId: 'list_a', projectId: 'p1' }, { listId: 'list_a', projectId: 'p2' }];

  it.each<[string, Partial<AccessInput>, string]>([
    ['the user’s own list', {}, 'owner'],
    ['the stronger of two project shares', { listProjects: twoProjects, shares: [share('project', 'p1', 'viewer'), share('project', 'p2', 'editor')] }, 'editor'],
    ['the list’s own share over its projects', { listProjects: twoProjects, shares: [share('project', 'p2', 'editor'), share('list', 'list_a', 'viewer')] }, 'viewer'],
    ['a project share once the list share ended', { listProjects: twoProjects, shares: [share('list', 'list_a', 'editor', 'ended'), share('project', 'p1', 'viewer')] }, 'viewer'],
    ['the stronger of two active shares of one list', { shares: [share('list', 'list_a', 'editor'), share('list', 'list_a', 'viewer')] }, 'editor'],
  ])('takes %s', (_label, over, role) => {
    expect(computeAccess(makeInput(over)).rows.get('t1')?.access).toBe(role);
  });

  it('gives a subtask the role of its root’s home list', () => {
    const tasks = [task('root', { listId: 'list_s' }), task('kid', { parentId: 'root', listId: 'list_a' })];
    const result = computeAccess(makeInput({ tasks, shares: [share('list', 'list_s', 'viewer')] }));
    expect(result.rows.get('kid')?.access).toBe('viewer');
  });
});

describe('accessOf and canWrite', () => {
  const result = computeAccess(makeInput({ tasks: [task('open'), task('hidden', { listId: 'list_b' })], locks: [listLock('list_b')] }));

  it.each([
    ['an unknown task as out of reach', 'nope', { access: 'viewer', visibility: 'noAccess', row: null }],
    ['a locked task without its row', 'hidden', { access: 'owner', visibility: 'locked', row: null }],
    ['a visible task with its row', 'open', { access: 'owner', visibility: 'visible', row: result.rows.get('open') }],
  ])('reads %s', (_label, taskId, expected) => {
    expect(accessOf(result, taskId)).toEqual(expected);
  });

  it.each([
    ['owner', { ok: true }],
    ['editor', { ok: true }],
    ['viewer', { ok: false, reason: 'readOnly', key: 'save.readOnlyNow' }],
  ] as const)('lets a %s write or says why not', (role, expected) => {
    expect(canWrite(role)).toEqual(expected);
  });
});
