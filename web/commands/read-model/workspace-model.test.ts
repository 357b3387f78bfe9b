import { describe, expect, it } from 'vitest';
import { modelGroupsFor } from './model-groups';
import { lock, makeList, makeProject, makeRaw, makeTask } from './test-records';
import { buildWorkspaceModel } from './workspace-model';

const locked = { hasPin: true, unlocked: false };
const unlocked = { hasPin: true, unlocked: true };

// Two lists, one inside a locked project and one locked itself, plus a free one.
function lockedWorld() {
  return makeRaw({
    lists: [makeList({ id: 'free' }), makeList({ id: 'own' }), makeList({ id: 'inProj' })],
    projects: [makeProject({ id: 'p' }), makeProject({ id: 'q' })],
    listProjects: [{ listId: 'inProj', projectId: 'p' }, { listId: 'free', projectId: 'q' }],
    locks: [lock('list', 'own'), lock('project', 'p')],
    tasks: [
      makeTask({ id: 'a', listId: 'free', order: 2 }),
      makeTask({ id: 'b', listId: 'own', order: 1 }),
      makeTask({ id: 'b1', listId: 'own', parentId: 'b' }),
      makeTask({ id: 'c', listId: 'inProj' }),
    ],
  });
}

describe('buildWorkspaceModel', () => {
  it.each([
    ['locked session', locked, { free: [false, false], own: [true, false], inProj: [true, true] }, ['a']],
    ['unlocked session', unlocked, { free: [false, false], own: [false, false], inProj: [false, false] }, ['a', 'b', 'b1', 'c']],
    ['no PIN ignores stored locks', { hasPin: false, unlocked: false }, { free: [false, false], own: [false, false], inProj: [false, false] }, ['a', 'b', 'b1', 'c']],
  ])('hides and unlists lists by lock state: %s', (_label, session, flags, visible) => {
    const model = buildWorkspaceModel(lockedWorld(), session);
    const seen = Object.fromEntries(model.lists.map((l) => [l.list.id, [l.hidden, l.unlisted]]));
    expect(seen).toEqual(flags);
    expect(model.tasks.map((r) => r.task.id)).toEqual(visible);
  });

  it('empties a hidden project and keeps only shown lists of the others, in list order', () => {
    const raw = makeRaw({
      ...lockedWorld(),
      listProjects: [
        { listId: 'inProj', projectId: 'p' },
        { listId: 'own', projectId: 'q' },
        { listId: 'free', projectId: 'q' },
      ],
    });
    const model = buildWorkspaceModel(raw, locked);
    expect(model.projects.map((p) => [p.project.id, p.locked, p.hidden, p.listIds])).toEqual([
      ['p', true, true, []],
      ['q', false, false, ['free']],
    ]);
    expect(model.lists.find((l) => l.list.id === 'own')?.projectIds).toEqual(['q']);
  });

  it('orders tasks per list only for visible roots of shown lists', () => {
    const raw = makeRaw({
      ...lockedWorld(),
      memberships: [
        { taskId: 'a', listId: 'free', order: 5 },
        { taskId: 'a', listId: 'own', order: 1 },
        { taskId: 'b', listId: 'own', order: 0 },
        { taskId: 'b1', listId: 'free', order: 9 },
      ],
    });
    const order = buildWorkspaceModel(raw, locked).taskOrderByList;
    expect([...order.keys()]).toEqual(['free']);
    expect([...(order.get('free') ?? [])]).toEqual([['a', 5]]);
    const open = buildWorkspaceModel(raw, unlocked).taskOrderByList;
    expect([...(open.get('own') ?? [])]).toEqual([['a', 1], ['b', 0]]);
  });

  it('keeps tasks of locked lists away from the assistant even while unlocked', () => {
    const world = lockedWorld();
    const raw = makeRaw({
      ...world,
      // A root locked only through a second list, its subtask read before it, and a
      // subtask homed in a locked list under a free root.
      tasks: [makeTask({ id: 'm1', listId: 'free', parentId: 'm' }), ...world.tasks, makeTask({ id: 'm', listId: 'free' }),
        makeTask({ id: 'k', listId: 'own', parentId: 'a' })],
      memberships: [{ taskId: 'm', listId: 'free', order: 0 }, { taskId: 'm', listId: 'own', order: 0 }],
      deletedTasks: [makeTask({ id: 'gone', listId: 'own', deletedAt: '2026-02-01T00:00:00.000Z' })],
    });
    const ids = (s: typeof locked) => [...buildWorkspaceModel(raw, s).aiExcludedTasks].sort();
    expect(ids(unlocked)).toEqual(['b', 'b1', 'c', 'gone', 'm', 'm1']);
    expect(ids(locked)).toEqual(['b', 'b1', 'c', 'gone', 'm', 'm1']);
  });

  it('reads deleted tasks for access without showing them', () => {
    const raw = makeRaw({
      lists: [makeList({ id: 'l1' })],
      tasks: [makeTask({ id: 'child', parentId: 'gone' })],
      deletedTasks: [makeTask({ id: 'gone', deletedAt: '2026-02-01T00:00:00.000Z' })],
    });
    const model = buildWorkspaceModel(raw, unlocked);
    expect(model.tasks).toEqual([]);
    expect(model.access.rows.get('child')?.visibility).toBe('deleted');
  });
});

describe('modelGroupsFor', () => {
  // Aliases must expand before matching; unknown tables concern nothing.
  it.each([
    ['smart list only', ['smart_list'], ['smart']],
    ['camel-case alias', ['smartList'], ['smart']],
    ['membership touches task groups', ['membership'], ['lists', 'tasks', 'activity', 'reminders']],
    ['lock alias', ['lock'], ['lists', 'tasks', 'reminders']],
    ['device meta is nobody’s', ['device_meta'], []],
    ['pending commits', ['pendingCommit'], ['pendingCommits']],
  ])('%s', (_label, entities, groups) => {
    expect([...modelGroupsFor(entities)].sort()).toEqual([...groups].sort());
  });
});
