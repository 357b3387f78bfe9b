import { describe, expect, it, vi } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { commentCountsStore } from './comment-counts';
import { taskDetailsModel, taskRowFacts } from './task-details';
import { visibleTasks } from './view-index';

const NOW = '2026-03-10T15:00:00.000Z';

function model() {
  return buildWorkspaceModel(
    makeRaw({
      lists: [makeList({ id: 'a', title: 'A' }), makeList({ id: 'ro' }), makeList({ id: 'vault' })],
      projects: [makeProject({ id: 'p', name: 'P' })],
      listProjects: [{ listId: 'a', projectId: 'p' }],
      locks: [lock('list', 'vault')],
      shares: [share('list', 'ro', 'viewer')],
      tasks: [
        makeTask({ id: 'x', listId: 'a', importance: 'high', urgency: 'medium', tags: [{ id: 'tg_b', name: 'beta', color: null }] }),
        makeTask({ id: 'x1', listId: 'a', parentId: 'x', effort: 2, tags: [{ id: 'tg_a', name: 'alpha', color: null }] }),
        makeTask({ id: 'x2', listId: 'a', parentId: 'x', effort: 3, status: 'done' }),
      ],
    }),
    { hasPin: true, unlocked: true },
  );
}

describe('taskDetailsModel', () => {
  it('derives the status of a parent and rolls up the effort of its leaves', () => {
    const details = taskDetailsModel({ model: model(), now: NOW });
    expect(details.task('x')).toMatchObject({
      derived: true, effortRollup: 5, importance: 3, urgency: 2, quadrant: 'do', projects: ['P'],
      lists: [{ id: 'a', name: 'A', color: null }], notes: '', isSubtask: false,
    });
    expect(details.task('x1')).toMatchObject({ derived: false, effortRollup: null, isSubtask: true });
    expect(details.task('missing')).toBeNull();
  });

  it('offers unlocked writable lists and every carried tag once, by name', () => {
    const details = taskDetailsModel({ model: model(), now: NOW });
    expect(details.offeredLists.map((l) => l.id)).toEqual(['a']);
    expect(details.tags).toEqual([{ id: 'tg_a', name: 'alpha' }, { id: 'tg_b', name: 'beta' }]);
    expect(details.today).toBe('2026-03-10');
  });
});

describe('taskRowFacts', () => {
  it('falls back to the given list when none of the row’s lists is indexed', () => {
    const m = model();
    const row = m.tasks[0];
    const facts = taskRowFacts(row, { now: NOW }, undefined, visibleTasks(m), new Map(), 'shown');
    expect(facts).toMatchObject({ lists: [], firstList: { id: 'shown', name: '', slot: 'gray' }, progress: { done: 1, total: 2 }, timer: null });
    const named = taskRowFacts(row, { now: NOW }, undefined, visibleTasks(m), new Map([['a', { name: 'A', color: 'teal' }]]), 'shown');
    expect(named.firstList).toEqual({ id: 'a', name: 'A', slot: 'teal' });
  });
});

describe('commentCountsStore', () => {
  function harness(answers: (() => Promise<Record<string, number>>)[]) {
    const listeners = new Set<() => void>();
    const readModel = { store: { getState: () => null, subscribe: (l: () => void) => (listeners.add(l), () => void listeners.delete(l)) } };
    const countsByTask = vi.fn(() => (answers.shift() ?? (async () => ({})))());
    const log = vi.fn();
    const store = commentCountsStore({ readModel, comments: { countsByTask }, log });
    return { store, countsByTask, log, change: () => listeners.forEach((l) => l()), readModel };
  }
  const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

  it('notifies only when the counts differ and keeps them when a read fails', async () => {
    const t = harness([async () => ({ a: 1 }), async () => ({ a: 1 }), async () => Promise.reject(new Error('db')), async () => ({ a: 2 })]);
    const seen = vi.fn();
    t.store.subscribe(seen);
    await flush();
    t.change();
    await flush();
    t.change();
    await flush();
    expect(seen).toHaveBeenCalledTimes(1);
    expect(t.store.get().get('a')).toBe(1);
    expect(t.log).toHaveBeenCalledWith('[D-024] reading the comment counts failed; the rows keep the last counts', expect.any(Error));
    t.change();
    await flush();
    expect(t.store.get().get('a')).toBe(2);
    expect(commentCountsStore({ readModel: t.readModel, comments: { countsByTask: t.countsByTask } })).toBe(t.store);
  });

  it('folds changes during a read into one more read', async () => {
    const t = harness([]);
    t.change();
    t.change();
    t.change();
    await flush();
    expect(t.countsByTask).toHaveBeenCalledTimes(2);
  });
});
