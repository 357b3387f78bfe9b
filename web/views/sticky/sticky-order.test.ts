import { describe, expect, it } from 'vitest';
import { lock, makeList, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import type { Task } from '../../core/records/records';
import { dayKey, stickyOrder, stickySmartTarget, stickyTaskLabel, stickyTaskState } from './sticky-order';

const now = new Date(2026, 2, 10, 9, 0); // local 10 March
const t = (id: string, over: Partial<Task> = {}) => makeTask({ id, listId: 'l1', title: id, ...over });

function modelOf(tasks: Task[]) {
  return buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'l1', order: 0 }), makeList({ id: 'ro', order: 1 }), makeList({ id: 'pin', order: 2 }), makeList({ id: 'del', order: 3, deletedAt: '2026-03-01T00:00:00.000Z' })],
    tasks,
    memberships: tasks.filter((x) => x.parentId === null).map((x, i) => ({ taskId: x.id, listId: x.listId, order: i })),
    shares: [share('list', 'ro', 'viewer')],
    locks: [lock('list', 'pin')],
  }), { hasPin: true, unlocked: false });
}

describe('dayKey', () => {
  it('is the local day, zero-padded', () => {
    expect(dayKey(new Date(2026, 0, 5, 23, 59))).toBe('2026-01-05');
  });
});

describe('stickyOrder', () => {
  it.each<[string, Task[], string[]]>([
    ['an earlier overdue task beats one in quadrant "do"',
      [t('late', { dueDate: '2026-03-08', importance: 'high', urgency: 'high' }), t('later', { dueDate: '2026-03-05' })], ['later', 'late']],
    ['overdue before today before undated',
      [t('none', { importance: 'high', urgency: 'high' }), t('today', { dueDate: '2026-03-10' }), t('over', { dueDate: '2026-03-09' })], ['over', 'today', 'none']],
    ['higher importance within a quadrant, then due date, dated before undated, order, id',
      [t('med', { importance: 'medium', order: 0 }), t('high', { importance: 'high', order: 5 }), t('undated', { importance: 'low', order: 0 }),
        t('dated', { importance: 'low', dueDate: '2026-04-01', order: 9 }), t('b', { order: 1 }), t('a', { order: 1 })],
      ['high', 'med', 'dated', 'undated', 'a', 'b']],
  ])('%s', (_name, tasks, expected) => {
    expect(stickyOrder(modelOf(tasks), now).map((x) => x.id)).toEqual(expected);
  });

  it('never offers a future start, a done task, a read-only or locked one, a skipped or an excluded one', () => {
    const model = modelOf([
      t('ok'), t('starts', { startDate: '2026-03-11' }), t('started', { startDate: '2026-03-10' }), t('done', { status: 'done' }),
      t('viewer', { listId: 'ro' }), t('secret', { listId: 'pin' }), t('skip'), t('snoozed'),
    ]);
    expect(stickyOrder(model, now, new Set(['skip']), new Set(['snoozed'])).map((x) => x.id).sort()).toEqual(['ok', 'started']);
  });
});

describe('stickyTaskLabel and stickyTaskState', () => {
  it.each<[string, Partial<Task>, { key: string; days?: number }]>([
    ['three days overdue', { dueDate: '2026-03-07' }, { key: 'win.sticky.overdue', days: 3 }],
    ['due today in "do"', { dueDate: '2026-03-10', importance: 'high', urgency: 'high' }, { key: 'win.sticky.today' }],
    ['"do" without a date', { importance: 'medium', urgency: 'high' }, { key: 'win.sticky.urgent' }],
    ['delegate', { urgency: 'high' }, { key: 'prio.delegate' }],
    ['no levels, no date', {}, { key: 'prio.none' }],
  ])('%s', (_name, over, label) => {
    expect(stickyTaskLabel(t('x', over), now)).toEqual(label);
  });

  it('tells visible, locked and missing tasks apart', () => {
    const model = modelOf([t('seen'), t('secret', { listId: 'pin' })]);
    expect(['seen', 'secret', 'never'].map((id) => stickyTaskState(model, id))).toEqual(['visible', 'locked', 'missing']);
  });
});

describe('stickySmartTarget', () => {
  it('keeps only a shown, live, writable list', () => {
    const model = modelOf([]);
    expect(['l1', 'ro', 'pin', 'del', 'nope', null].map((id) => stickySmartTarget(model, id))).toEqual(['l1', null, null, null, null, null]);
  });
});
