import { describe, expect, it } from 'vitest';
import type { Dependency, Template } from '../core/records/records';
import { reloadSnapshot, rootInsertMemberships, snapshotPartsFor, taskOnlyReload } from './snapshot';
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
