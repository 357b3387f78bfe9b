import { describe, expect, it } from 'vitest';
import { checkTaskDates } from './dates';
import {
  ancestorIdsOf,
  ancestorStatusChanges,
  autoCompleteChanges,
  derivedStatusOf,
  descendantIdsOf,
  hasLiveChildren,
  leafTasks,
  liveChildrenOf,
  subtaskProgress,
  subtreeEffort,
  treeIndexOf,
} from './tree';
import { t } from './test-fixtures';

// r ─┬ a ─┬ a1
//    │    └ a2 (tombstoned)
//    └ b
// s (root, no children); x (orphan: missing parent); c1 ⇄ c2 (cycle)
const tasks = [
  t('r', { effort: 10 }),
  t('a', { parentId: 'r', effort: 5 }),
  t('a1', { parentId: 'a', effort: 2, status: 'done' }),
  t('a2', { parentId: 'a', effort: 7, deletedAt: '2025-01-01T00:00:00.000Z' }),
  t('b', { parentId: 'r', effort: 3 }),
  t('s', { effort: 4 }),
  t('x', { parentId: 'missing' }),
  t('c1', { parentId: 'c2' }),
  t('c2', { parentId: 'c1' }),
];

describe('tree walks', () => {
  it('children and leaves', () => {
    expect(liveChildrenOf(tasks, 'a').map((x) => x.id)).toEqual(['a1']);
    expect(hasLiveChildren(tasks, 'a')).toBe(true);
    expect(hasLiveChildren(tasks, 'b')).toBe(false);
    expect(leafTasks(tasks).map((x) => x.id)).toEqual(['a1', 'b', 's']);
  });

  it('ancestors nearest first, stopping at a missing parent or a repeat', () => {
    expect(ancestorIdsOf(tasks, 'a1')).toEqual(['a', 'r']);
    expect(ancestorIdsOf(tasks, 'x')).toEqual([]);
    expect(ancestorIdsOf(tasks, 'c1')).toEqual(['c2']);
    expect(ancestorIdsOf(tasks, 'nope')).toEqual([]);
  });

  it('descendants each once, tombstoned left out, cycles safe', () => {
    expect(descendantIdsOf(tasks, 'r')).toEqual(['a', 'a1', 'b']);
    expect(descendantIdsOf(tasks, 'c1')).toEqual(['c2']);
  });

  it('the first occurrence of an id wins', () => {
    const dup = [t('p'), t('k', { parentId: 'p' }), t('k', { parentId: null })];
    expect(descendantIdsOf(dup, 'p')).toEqual(['k']);
  });

  it('the index is built once per array', () => {
    expect(treeIndexOf(tasks)).toBe(treeIndexOf(tasks));
    expect(treeIndexOf([...tasks])).not.toBe(treeIndexOf(tasks));
  });
});

describe('progress, effort and derived status', () => {
  it('progress over the leaves; null without live children', () => {
    expect(subtaskProgress(tasks, 'r')).toEqual({ done: 1, total: 2 });
    expect(subtaskProgress(tasks, 'a')).toEqual({ done: 1, total: 1 });
    expect(subtaskProgress(tasks, 'b')).toBeNull();
  });

  it('effort sums the leaves', () => {
    expect(subtreeEffort(tasks, 'r')).toBe(5);
    expect(subtreeEffort(tasks, 's')).toBe(4);
    expect(subtreeEffort(tasks, 'nope')).toBe(0);
  });

  it.each([
    [['done', 'todo'], 'in_progress'],
    [['done', 'done'], 'done'],
    [['todo', 'todo'], 'todo'],
    [['in_progress', 'todo'], 'in_progress'],
  ] as const)('leaves %j derive %s', (statuses, derived) => {
    const list = [t('p', { autoComplete: true }), ...statuses.map((s, i) => t(`k${i}`, { parentId: 'p', status: s }))];
    expect(derivedStatusOf(list, 'p')).toBe(derived);
  });

  it('an unknown task derives todo', () => {
    expect(derivedStatusOf(tasks, 'nope')).toBe('todo');
  });

  it('ancestor changes only for auto-completing parents with live children, nearest first', () => {
    const list = [
      t('g', { autoComplete: true }),
      t('p', { parentId: 'g', autoComplete: true }),
      t('q', { parentId: 'g', autoComplete: false }),
      t('k', { parentId: 'p', status: 'done' }),
      t('m', { parentId: 'q', status: 'done' }),
    ];
    expect(ancestorStatusChanges(list, 'k')).toEqual([
      { id: 'p', status: 'done', from: 'todo' },
      { id: 'g', status: 'done', from: 'todo' },
    ]);
    expect(autoCompleteChanges(list)).toEqual([
      { id: 'g', status: 'done', from: 'todo' },
      { id: 'p', status: 'done', from: 'todo' },
    ]);
  });

  it('a parent with auto-complete on and no live children is never changed', () => {
    const list = [t('p', { autoComplete: true, status: 'done' }), t('k', { parentId: 'p', deletedAt: '2025-01-01T00:00:00.000Z' })];
    expect(autoCompleteChanges(list)).toEqual([]);
  });
});

describe('checkTaskDates', () => {
  it('reports every violation in order', () => {
    expect(checkTaskDates({ dueTime: '09:00', reminderOffsetMin: 5, recurrence: { freq: 'daily' } })).toEqual({
      ok: false,
      violations: [
        { code: 'date.timeWithoutDate', fields: ['dueTime'] },
        { code: 'date.repeatWithoutDue', fields: ['recurrence'] },
      ],
    });
    expect(checkTaskDates({ startDate: '2025-03-02', dueDate: '2025-03-01', reminderOffsetMin: 0 })).toEqual({
      ok: false,
      violations: [
        { code: 'date.startAfterDue', fields: ['startDate', 'dueDate'] },
        { code: 'date.reminderWithoutTime', fields: ['reminderOffsetMin'] },
      ],
    });
  });

  it('applies the patch first', () => {
    const task = { dueDate: '2025-03-01', dueTime: '09:00', reminderOffsetMin: 5 };
    expect(checkTaskDates(task, { dueTime: null }).ok).toBe(false);
    expect(checkTaskDates(task, { dueDate: '2025-03-05' })).toEqual({ ok: true });
    expect(checkTaskDates({ startDate: '2025-03-01', dueDate: '2025-03-01' })).toEqual({ ok: true });
  });
});
