import { describe, expect, it } from 'vitest';
import { isIndexed } from '../core/tasks/tree-index';
import { applyOptimistic, newTaskRow, withTypedOverlay } from './optimistic';
import { mergeTasksById } from './read-model/merge-tasks';
import { makeList, makeSnapshot, makeTag, makeTask, T0 } from './testing/fixtures';

const NOW = '2026-03-02T09:00:00.000Z';
const S1 = '2026-02-01T00:00:00.000Z';

describe('applyOptimistic', () => {
  it('ignores an insert whose id exists', () => {
    const s = makeSnapshot({ tasks: [makeTask({ id: 'task_a' })] });
    const next = applyOptimistic(s, [], [{ kind: 'task.insert', row: { id: 'task_a', listId: 'list_a', title: 'dup' } }], NOW);
    expect(next.tasks).toEqual(s.tasks);
  });

  it('places an insert after the last task of its list with a membership at the list end', () => {
    const s = makeSnapshot({
      tasks: [makeTask({ id: 'task_a' }), makeTask({ id: 'task_z', listId: 'list_z' })],
      memberships: [{ taskId: 'task_a', listId: 'list_a', order: 4 }],
    });
    const next = applyOptimistic(s, [], [{ kind: 'task.insert', row: { id: 'task_n', listId: 'list_a', title: 'n' } }], NOW);
    expect([next.tasks.map((t) => t.id), next.memberships.at(-1)]).toEqual([
      ['task_a', 'task_n', 'task_z'], { taskId: 'task_n', listId: 'list_a', order: 5 },
    ]);
  });

  it('indexes the rows on an insert, so the copy and its read-back merge carry the index', () => {
    const s = makeSnapshot({ tasks: [makeTask({ id: 'task_a' }), makeTask({ id: 'task_z', listId: 'list_z' })] });
    const next = applyOptimistic(s, [], [{ kind: 'task.insert', row: { id: 'task_n', listId: 'list_a', title: 'n', order: 1 } }], NOW);
    const readBack = mergeTasksById(s.tasks, [next.tasks[1]], new Set(['task_n']));
    expect([isIndexed(s.tasks), isIndexed(next.tasks), isIndexed(readBack)]).toEqual([true, true, true]);
    expect(readBack.map((t) => t.id)).toEqual(['task_a', 'task_n', 'task_z']);
  });

  it('revives only the subtree rows its own delete stamped', () => {
    const s = makeSnapshot({ tasks: [
      makeTask({ id: 'task_r', deletedAt: S1 }),
      makeTask({ id: 'task_c', parentId: 'task_r', deletedAt: S1 }),
      makeTask({ id: 'task_old', parentId: 'task_r', deletedAt: T0 }),
    ] });
    const next = applyOptimistic(s, [], [{ kind: 'task.untombstoneSubtree', rootId: 'task_r', stamp: S1 }], NOW);
    expect(next.tasks.map((t) => [t.id, t.deletedAt])).toEqual([['task_r', null], ['task_c', null], ['task_old', T0]]);
  });

  it('deletes the live subtree at the write time', () => {
    const s = makeSnapshot({ tasks: [makeTask({ id: 'task_r' }), makeTask({ id: 'task_c', parentId: 'task_r' }), makeTask({ id: 'task_x' })] });
    const next = applyOptimistic(s, [], [{ kind: 'task.tombstoneSubtree', rootId: 'task_r' }], NOW);
    expect(next.tasks.map((t) => t.deletedAt)).toEqual([NOW, NOW, null]);
  });

  it('sets a task\'s tags to the named live tags sorted by name', () => {
    const s = makeSnapshot({
      tasks: [makeTask({ id: 'task_a' })],
      tags: [makeTag({ id: 'tg_b', name: 'beta' }), makeTag({ id: 'tg_a', name: 'alpha' }), makeTag({ id: 'tg_d', name: 'dead', deletedAt: T0 })],
    });
    const next = applyOptimistic(s, [], [{ kind: 'taskTag.set', taskId: 'task_a', tagIds: ['tg_b', 'tg_a', 'tg_d'] }], NOW);
    expect(next.tasks[0]?.tags.map((t) => t.name)).toEqual(['alpha', 'beta']);
  });

  it('drops the project links of a deleted list', () => {
    const s = makeSnapshot({ lists: [makeList({ id: 'list_a' })], listProjects: [{ listId: 'list_a', projectId: 'project_p' }] });
    const next = applyOptimistic(s, [], [{ kind: 'list.tombstone', id: 'list_a' }], NOW);
    expect([next.lists[0]?.deletedAt, next.listProjects]).toEqual([NOW, []]);
  });

  // Pending links count for the next loop check; the same link twice stays one.
  it('adds a pending link once and drops a pending unlink', () => {
    const link = { kind: 'dependency.link', row: { id: 'dep_ab', predecessorId: 'task_a', successorId: 'task_b' } } as const;
    const linked = applyOptimistic(makeSnapshot({}), [], [link, link], NOW);
    expect(linked.dependencies?.map((d) => [d.id, d.createdAt, d.deletedAt])).toEqual([['dep_ab', NOW, null]]);
    expect(applyOptimistic(linked, [], [{ kind: 'dependency.tombstone', id: 'dep_ab' }], NOW).dependencies).toEqual([]);
  });

  it('applies patches before writes and leaves unknown kinds to the reload', () => {
    const s = makeSnapshot({ tasks: [makeTask({ id: 'task_a' })] });
    const next = applyOptimistic(s, [{ entity: 'task', id: 'task_a', patch: { title: 'p' } }],
      [{ kind: 'comment.insert', row: { id: 'comment_1', taskId: 'task_a', body: 'c' } }], NOW);
    expect(next.tasks[0]?.title).toBe('p');
  });
});

describe('newTaskRow', () => {
  it('fills the store defaults and counts live siblings for the order', () => {
    const existing = [makeTask({ id: 'task_a' }), makeTask({ id: 'task_b', deletedAt: T0 }), makeTask({ id: 'task_c', listId: 'list_b' })];
    const row = newTaskRow(existing, { id: 'task_n', listId: 'list_a', title: 'n', status: 'done' }, NOW);
    expect(row).toMatchObject({ order: 1, effort: 1, completedAt: NOW, createdAt: NOW, updatedAt: NOW, autoComplete: true, parentId: null });
  });
});

describe('withTypedOverlay', () => {
  it('lays typed values over their rows and keeps the array otherwise', () => {
    const s = makeSnapshot({ tasks: [makeTask({ id: 'task_a' })], lists: [makeList({ id: 'list_a' })] });
    const next = withTypedOverlay(s, new Map([['task:task_a:title', { entity: 'task', entityId: 'task_a', field: 'title', value: 'typed' }]]));
    expect([next.tasks[0]?.title, next.lists === s.lists]).toEqual(['typed', true]);
  });
});
