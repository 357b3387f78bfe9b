import { describe, expect, it } from 'vitest';
import type { Dependency, Template } from '../core/records/records';
import { moveReload, reloadSnapshot, rootInsertMemberships, snapshotPartsFor, taskOnlyReload } from './snapshot';
import type { OpOf, Repos, WriteOp } from './store-shapes';
import { makeSnapshot, makeTask } from './testing/fixtures';

const ALL_PARTS = ['tasks', 'memberships', 'lists', 'projects', 'listProjects', 'tags', 'templates', 'dependencies'];

describe('snapshotPartsFor', () => {
  it.each([
    ['a task', ['task'], ['tasks', 'memberships']],
    ['tags and links', ['tag', 'taskTag'], ['tasks', 'tags']],
    ['a list and a project', ['list', 'project'], ['lists', 'listProjects', 'projects']],
    ['comments only', ['comment', 'event'], []],
    ['a template', ['template'], ['templates']],
    ['a dependency in either spelling', ['dependency', 'task_dependency', 'event'], ['dependencies']],
    ['an unknown entity', ['comment', 'mystery'], ALL_PARTS],
    ['a prototype key', ['constructor'], ALL_PARTS],
  ])('names the parts of %s', (_label, entities, parts) => {
    expect([...snapshotPartsFor(entities)].sort()).toEqual([...parts].sort());
  });
});

describe('taskOnlyReload', () => {
  const base = makeSnapshot({ tasks: [makeTask({ id: 'task_a', order: 3 }), makeTask({ id: 'task_b', order: 9, deletedAt: '2026-01-01T00:00:00.000Z' })] });
  const insert = (order: number, parentId: string | null = null): OpOf<'task.insert'> => ({ kind: 'task.insert', row: { id: 'task_n', listId: 'list_a', title: 'n', parentId, order } });
  it.each<[string, WriteOp[], boolean]>([
    ['a rename', [{ kind: 'task.update', id: 'task_a', patch: { title: 'x' } }], true],
    ['a rename with a reorder', [{ kind: 'task.update', id: 'task_a', patch: { title: 'x', order: 1 } }], false],
    ['a root insert at the end (deleted rows ignored)', [insert(4)], true],
    ['a root insert above the last root', [insert(3)], false],
    ['a subtask insert', [insert(4, 'task_a')], false],
    ['an insert with its one home list', [insert(4), { kind: 'task.setLists', taskId: 'task_n', listIds: ['list_a'] }], true],
    ['an insert with a second list', [insert(4), { kind: 'task.setLists', taskId: 'task_n', listIds: ['list_a', 'list_b'] }], false],
    ['a tag change with its event', [{ kind: 'taskTag.add', taskId: 'task_a', tagId: 'tg_1' }, { kind: 'event.append', row: { id: 'event_1', at: '2026-01-02T00:00:00.000Z', entityType: 'task', entityId: 'task_a', kind: 'tag.added' } }], true],
    ['a delete', [{ kind: 'task.tombstoneSubtree', rootId: 'task_a' }], false],
  ])('decides %s', (_label, writes, expected) => {
    expect(taskOnlyReload(writes, ['task_a'], base)).toBe(expected);
  });

  it('needs at least one task id in the scope', () => {
    expect(taskOnlyReload([{ kind: 'task.update', id: 'task_a', patch: { title: 'x' } }], [], base)).toBe(false);
  });

  it('gives a root insert its list order as membership', () => {
    expect(rootInsertMemberships([{ ...insert(4), listOrder: 7 }, insert(2, 'task_a')])).toEqual([
      { taskId: 'task_n', listId: 'list_a', order: 7 },
    ]);
  });
});

describe('moveReload', () => {
  const move = (ids: string[]): WriteOp => ({ kind: 'task.move', updates: ids.map((id, order) => ({ id, parentId: 'task_p', order })) });
  const reorder: WriteOp = { kind: 'task.reorderInList', listId: 'list_a', ids: ['task_b', 'task_a'] };
  const named = new Set(['memberships'] as const);
  it.each<[string, WriteOp[], string[], [string[], string[], string[]] | null]>([
    ['a reorder in a list', [{ kind: 'task.move', updates: [] }, reorder], [], [['memberships'], [], ['list_a']]],
    ['an indent with its parent\'s status', [move(['task_a']), { kind: 'membership.remove', taskId: 'task_a', listId: 'list_a' },
      { kind: 'task.update', id: 'task_p', patch: { status: 'done' } }], ['task_p'], [['memberships', 'tasks'], ['task_a', 'task_p'], ['list_a']]],
    ['a rename alone (the task-only rule\'s)', [{ kind: 'task.update', id: 'task_a', patch: { title: 'x' } }], ['task_a'], null],
    ['a move with an order patch', [reorder, { kind: 'task.update', id: 'task_a', patch: { order: 2 } }], ['task_a'], null],
    ['a move with a creation', [reorder, { kind: 'task.insert', row: { id: 'task_n', listId: 'list_a', title: 'n' } }], ['task_n'], null],
    ['a move with a delete', [reorder, { kind: 'task.tombstoneSubtree', rootId: 'task_a' }], ['task_a'], null],
    ['a move of more than 200 tasks', [move(Array.from({ length: 201 }, (_, i) => `task_${i}`))], [], null],
  ])('decides %s', (_label, writes, taskIds, expected) => {
    const scope = moveReload(writes, { taskIds, listIds: ['list_a'] }, named);
    expect(scope && [[...scope.parts].sort(), [...(scope.taskIds ?? [])].sort(), [...(scope.listIds ?? [])]]).toEqual(expected);
  });
});

function readsOf(tasks = [makeTask({ id: 'task_a', title: 'fresh' })]) {
  const calls: string[] = [];
  const repos: Repos = {
    apply: async () => { throw new Error('no writes here'); },
    tasks: {
      listAll: async () => (calls.push('listAll'), tasks),
      getMany: async (ids) => (calls.push(`getMany:${ids.length}`), tasks.filter((t) => ids.includes(t.id))),
      memberships: async () => (calls.push('memberships'), []),
    },
    lists: { list: async () => (calls.push('lists'), []) },
    projects: { list: async () => (calls.push('projects'), []), memberships: async () => (calls.push('listProjects'), []) },
    tags: { list: async () => (calls.push('tags'), []) },
  };
  return { repos, calls };
}

describe('reloadSnapshot', () => {
  const base = makeSnapshot({ tasks: [
    makeTask({ id: 'task_a', listId: 'list_a' }), makeTask({ id: 'task_gone' }), makeTask({ id: 'task_z', listId: 'list_z' }),
  ] });

  it('merges a by-id read: replaced in place, dropped when missing, new rows after their list', async () => {
    const fetched = [makeTask({ id: 'task_a', title: 'fresh' }), makeTask({ id: 'task_new', listId: 'list_a' })];
    const { repos, calls } = readsOf(fetched);
    const next = await reloadSnapshot(repos, base, new Set(['tasks']), new Set(['task_a', 'task_gone', 'task_new']));
    expect([next.tasks.map((t) => `${t.id}:${t.title}`), calls, next.lists === base.lists]).toEqual([
      ['task_a:fresh', 'task_new:task_new', 'task_z:task_z'], ['getMany:3'], true,
    ]);
  });

  it('reads the memberships of a move\'s tasks and lists alone, in place when the same links come back', async () => {
    const held = [
      { taskId: 'task_a', listId: 'list_a', order: 0 }, { taskId: 'task_z', listId: 'list_z', order: 0 },
      { taskId: 'task_b', listId: 'list_a', order: 1 },
    ];
    const withLinks = { ...base, memberships: held };
    const { repos, calls } = readsOf();
    const fetched = [{ taskId: 'task_a', listId: 'list_a', order: 1 }, { taskId: 'task_b', listId: 'list_a', order: 0 }];
    const narrow: Repos = {
      ...repos,
      tasks: { ...repos.tasks, membershipsOf: async (tasks, lists) => (calls.push(`membershipsOf:${tasks}:${lists}`), fetched) },
    };
    const next = await reloadSnapshot(narrow, withLinks, new Set(['memberships']), new Set(), new Set(['list_a']));
    const dropped = await reloadSnapshot(narrow, withLinks, new Set(['memberships']), new Set(['task_z']), new Set(['list_a']));
    expect([next.memberships, next.memberships[1] === held[1], calls.slice(0, 1), dropped.memberships]).toEqual([
      [fetched[0], held[1], fetched[1]], true, ['membershipsOf::list_a'], fetched,
    ]);
  });

  it('reads all tasks when more than 200 were touched', async () => {
    const { repos, calls } = readsOf();
    await reloadSnapshot(repos, base, new Set(['tasks']), new Set(Array.from({ length: 201 }, (_, i) => `task_${i}`)));
    expect(calls).toEqual(['listAll']);
  });

  it('reads templates and dependencies alone, keeping every other part', async () => {
    const { repos, calls } = readsOf();
    const template = { id: 'tpl_1' } as Template;
    const dependency = { id: 'dep_1' } as Dependency;
    const full: Repos = {
      ...repos,
      templates: { list: async () => (calls.push('templates'), [template]) },
      dependencies: { list: async () => (calls.push('dependencies'), [dependency]) },
    };
    const next = await reloadSnapshot(full, base, new Set(['templates', 'dependencies']), null);
    expect([calls.sort(), next.templates, next.dependencies, next.tasks === base.tasks]).toEqual([
      ['dependencies', 'templates'], [template], [dependency], true,
    ]);
  });

  it('keeps the base templates when the store cannot read them', async () => {
    const { repos } = readsOf();
    const withTemplate = makeSnapshot({ templates: [{ id: 'tpl_kept' } as Template] });
    const next = await reloadSnapshot(repos, withTemplate, new Set(['templates', 'dependencies']), null);
    expect([next.templates?.map((t) => t.id), next.dependencies]).toEqual([['tpl_kept'], []]);
  });

  it('returns the base itself for an empty part set', async () => {
    const { repos } = readsOf();
    expect(await reloadSnapshot(repos, base, new Set(), null)).toBe(base);
  });
});
