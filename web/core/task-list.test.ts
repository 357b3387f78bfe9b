import { describe, expect, it } from 'vitest';
import { fixedZone } from './calendar/zone';
import { compareDue } from './tasks/due';
import { countsByList, countsByListAndAll, listCountsOf, taskCountsOf, taskListModel, type ListTask, type ListViewState } from './task-list';

// Monday 2025-03-10, 12:00 UTC.
const NOW = '2025-03-10T12:00:00.000Z';
const zone = fixedZone(0);
const compareTitles = (a: string, b: string) => a.localeCompare(b, 'en');
const ctx = { now: NOW, zone, compareTitles };

type T = ListTask & { createdAt: string };

function makeTask(id: string, over: Partial<T> = {}): T {
  return { id, title: id, parentId: null, deletedAt: null, status: 'todo', importance: 'none', urgency: 'none', effort: 1, dueDate: null, dueTime: null, notes: null, createdAt: '2025-01-01T00:00:00.000Z', ...over };
}

function view(over: Partial<ListViewState> = {}): ListViewState {
  return { query: '', filter: { prio: [], due: [] }, sort: 'manual', hideDone: false, ...over };
}

const ids = (tasks: readonly { id: string }[]) => tasks.map((t) => t.id);

describe('taskListModel query', () => {
  it('shows the root and subtree of a subtask whose notes match', () => {
    const tasks = [
      makeTask('root'),
      makeTask('other'),
      makeTask('sub', { parentId: 'root', notes: 'Quarterly REPORT' }),
      makeTask('subsub', { parentId: 'sub' }),
      makeTask('sibling', { parentId: 'root' }),
    ];
    const roots = tasks.filter((t) => t.parentId === null);
    const model = taskListModel(roots, tasks, view({ query: ' report ' }), ctx);
    expect(ids(model.open)).toEqual(['root']);
    expect([...(model.shown ?? [])].sort()).toEqual(['root', 'sub', 'subsub']);
    expect(model).toMatchObject({ hiddenCount: 1, reorderable: false });
  });

  it('reads the new tasks when the same roots come with another array of tasks', () => {
    const roots = [makeTask('root'), makeTask('other')];
    const before = [...roots, makeTask('sub', { parentId: 'root' })];
    const after = [...roots, makeTask('sub', { parentId: 'root', title: 'report' })];
    const shownOf = (tasks: readonly T[]) => [...(taskListModel(roots, tasks, view({ query: 'report' }), ctx).shown ?? [])].sort();
    expect([shownOf(before), shownOf(after), shownOf(before)]).toEqual([[], ['root', 'sub'], []]);
  });

  it('ends the ancestor walk on a stored parent cycle', () => {
    const tasks = [makeTask('a', { parentId: 'b' }), makeTask('b', { parentId: 'a', title: 'match' })];
    expect([...(taskListModel([], tasks, view({ query: 'match' }), ctx).shown ?? [])].sort()).toEqual(['a', 'b']);
  });

  it('folds compatibility forms in the query', () => {
    const model = taskListModel([makeTask('a', { title: 'Ｒｅｐｏｒｔ' })], [], view({ query: 'report' }), ctx);
    expect(ids(model.open)).toEqual(['a']);
  });
});

describe('taskListModel quick filter', () => {
  const roots = [
    makeTask('today', { dueDate: '2025-03-10' }),
    makeTask('none'),
    makeTask('late', { dueDate: '2025-03-09' }),
    makeTask('week', { dueDate: '2025-03-17' }),
    makeTask('later', { dueDate: '2025-03-18' }),
    makeTask('do', { importance: 'high', urgency: 'medium' }),
    makeTask('drop', { importance: 'low' }),
  ];

  it.each([
    ['today or none', { prio: [], due: ['today', 'none'] }, ['today', 'none', 'do', 'drop']],
    ['overdue', { prio: [], due: ['overdue'] }, ['late']],
    ['this week through day 7', { prio: [], due: ['week'] }, ['today', 'week']],
    ['quadrant or none', { prio: ['do', 'none'], due: [] }, ['today', 'none', 'late', 'week', 'later', 'do']],
  ] as const)('keeps %s', (_label, filter, shown) => {
    const model = taskListModel(roots, [], view({ filter }), ctx);
    expect(ids(model.open)).toEqual(shown);
    expect(model.hiddenCount).toBe(roots.length - shown.length);
    expect(model.reorderable).toBe(false);
  });

  it('refuses an unknown due entry', () => {
    const filter = { prio: [], due: ['soon' as 'today'] };
    expect(() => taskListModel(roots, [], view({ filter }), ctx)).toThrow(new RangeError('unknown due filter: soon'));
  });
});

describe('taskListModel sort', () => {
  const roots = [
    makeTask('b-timed', { title: 'b', dueDate: '2025-03-10', dueTime: '09:00', createdAt: '2025-01-02T00:00:00.000Z' }),
    makeTask('a-undated', { title: 'a', importance: 'high', urgency: 'high', createdAt: '2025-01-03T00:00:00.000Z' }),
    makeTask('c-allday', { title: 'c', dueDate: '2025-03-10', importance: 'high' }),
    makeTask('d-early', { title: 'd', dueDate: '2025-03-01', importance: 'high' }),
  ];

  it.each([
    ['manual', ['b-timed', 'a-undated', 'c-allday', 'd-early']],
    ['due', ['d-early', 'c-allday', 'b-timed', 'a-undated']],
    ['priority', ['a-undated', 'c-allday', 'd-early', 'b-timed']],
    ['title', ['a-undated', 'b-timed', 'c-allday', 'd-early']],
    ['created', ['a-undated', 'b-timed', 'c-allday', 'd-early']],
  ] as const)('orders by %s, ties in the given order', (sort, order) => {
    expect(ids(taskListModel(roots, [], view({ sort }), ctx).open)).toEqual(order);
  });

  it('allows reordering only for the manual sort without query or filter', () => {
    expect(taskListModel(roots, [], view(), ctx).reorderable).toBe(true);
    expect(taskListModel(roots, [], view({ sort: 'due' }), ctx).reorderable).toBe(false);
  });

  it('refuses an unknown sort', () => {
    expect(() => taskListModel(roots, [], view({ sort: 'size' as 'due' }), ctx)).toThrow(new RangeError('unknown sort: size'));
  });
});

describe('taskListModel done group', () => {
  const withDone = (n: number) => [makeTask('open'), ...Array.from({ length: n }, (_, i) => makeTask(`d${i}`, { status: 'done' }))];
  it.each([
    ['no done roots', 0, {}, 'none'],
    ['five done roots', 5, {}, 'expanded'],
    ['six done roots', 6, {}, 'collapsed'],
    ['six chosen expanded', 6, { doneExpanded: true }, 'expanded'],
    ['two chosen collapsed', 2, { doneExpanded: false }, 'collapsed'],
    ['hidden wins over a choice', 2, { hideDone: true, doneExpanded: true }, 'hidden'],
  ])('is %s', (_label, n, over, state) => {
    const model = taskListModel(withDone(n), [], view(over), ctx);
    expect(model.state).toBe(state);
    expect(model.done).toHaveLength(n);
  });
});

describe('task counts', () => {
  const tasks = [
    makeTask('p', { effort: 9 }),
    makeTask('c1', { parentId: 'p', status: 'done', effort: 2 }),
    makeTask('c2', { parentId: 'p', effort: 3, dueDate: '2025-03-09' }),
    makeTask('c3', { parentId: 'p', effort: 5, deletedAt: NOW }),
    makeTask('solo', { effort: 4, dueDate: '2025-03-10', dueTime: '11:00' }),
    makeTask('gone', { deletedAt: NOW }),
  ];
  const roots = tasks.filter((t) => t.parentId === null);

  it('counts live leaves, overdue open leaves and open points', () => {
    expect(taskCountsOf(roots, tasks, { now: NOW, zone })).toEqual({ total: 3, done: 1, open: 2, overdue: 2, openPoints: 7 });
  });

  it('counts the visible roots of each list once', () => {
    const lists: Record<string, string[]> = { p: ['l1', 'l1'], solo: ['l1', 'l2'] };
    const context = { now: NOW, zone, listsOf: (id: string) => lists[id] ?? [], isVisible: (t: ListTask) => t.id !== 'solo' };
    expect(listCountsOf(tasks, 'l1', context)).toMatchObject({ total: 2, open: 1 });
    const byList = countsByList(tasks, ['l1', 'l2', 'l3'], context);
    expect([...byList].map(([id, c]) => [id, c.total])).toEqual([['l1', 2], ['l2', 0], ['l3', 0]]);
  });

  it('gives in one walk what the per-list and whole counts give', () => {
    const more = [...tasks, makeTask('p2', { dueDate: '2025-03-01' }), makeTask('g', { parentId: 'p2', status: 'done' }), makeTask('g2', { parentId: 'g', effort: 1 })];
    const lists: Record<string, string[]> = { p: ['l1', 'l2', 'l1'], solo: ['l2'], p2: ['l3', 'hidden'] };
    const context = { now: NOW, zone, listsOf: (id: string) => lists[id] ?? [] };
    const live = more.filter((t) => t.parentId === null && t.deletedAt === null);
    const roots = live.map((t) => ({ id: t.id, lists: context.listsOf(t.id), inAll: true }));
    const listIds = ['l1', 'l2', 'l3', 'l4'];
    const walked = countsByListAndAll(more, listIds, roots, context);
    expect(walked.byList).toEqual(new Map(listIds.map((id) => [id, listCountsOf(more, id, context)])));
    expect(walked.all).toEqual(taskCountsOf(live, more, context));
    expect(walked.all.total).toBe(4);
  });
});

describe('taskListModel due order', () => {
  // The list keys its due sort for speed; it must agree with the shared due order.
  it('agrees with compareDue on every pair of due shapes', () => {
    const shapes = [
      { dueDate: null, dueTime: null },
      { dueDate: '2025-03-10', dueTime: null },
      { dueDate: '2025-03-10', dueTime: '09:00' },
      { dueDate: '2025-03-10', dueTime: '23:30' },
      { dueDate: '2025-03-10T18:00:00Z', dueTime: null },
      { dueDate: '2025-03-09', dueTime: '23:59' },
      { dueDate: '2024-12-31', dueTime: null },
    ];
    const roots = shapes.map((shape, i) => makeTask(`t${i}`, shape));
    const model = taskListModel([...roots].reverse(), [], view({ sort: 'due' }), ctx);
    expect(ids(model.open)).toEqual(ids([...roots].reverse().sort(compareDue)));
    expect(roots.length).toBeGreaterThanOrEqual(7);
  });
});
