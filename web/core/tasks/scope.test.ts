import { describe, expect, it } from 'vitest';
import { countByDateBucket, groupByDateBucket, inProjectScope, scopedOpenTasks, type ProjectScope } from './scope';
import { byTitle, t } from './test-fixtures';

const lists: Record<string, string[]> = { r1: ['L1'], r2: ['L2'], r3: ['L1', 'L3'] };
const projects: Record<string, string[]> = { L1: ['P'], L2: ['Q'], L3: ['P', 'Q'] };
const scopeP: ProjectScope = {
  projectId: 'P',
  listsOf: (id) => lists[id] ?? [],
  projectsOf: (id) => projects[id] ?? [],
};
const week = { firstDay: 1 };
const today = '2025-03-09'; // a Sunday

const tasks = [
  t('r1', { dueDate: '2025-03-09' }),
  t('s1', { parentId: 'r1', dueDate: '2025-03-10' }),
  t('s2', { parentId: 'r1' }),
  t('r2', { dueDate: '2025-03-01' }),
  t('r3'),
  t('done', { status: 'done', dueDate: '2025-03-09' }),
  t('gone', { dueDate: '2025-03-09', deletedAt: '2025-01-01T00:00:00.000Z' }),
  t('orphan', { parentId: 'missing', dueDate: '2025-03-09' }),
  t('c1', { parentId: 'c2', dueDate: '2025-03-09' }),
  t('c2', { parentId: 'c1', dueDate: '2025-03-09' }),
  t('r1', { title: 'duplicate id' }),
  t('hi', { dueDate: '2025-03-09', importance: 'high', urgency: 'high' }),
];

describe('scopes', () => {
  it('a null scope takes everything; a project scope needs a list of the project', () => {
    expect(inProjectScope('r2', null)).toBe(true);
    expect(inProjectScope('r1', scopeP)).toBe(true);
    expect(inProjectScope('r2', scopeP)).toBe(false);
    expect(inProjectScope('r3', scopeP)).toBe(true);
    expect(inProjectScope('none', scopeP)).toBe(false);
  });

  it('open tasks: skips done, tombstoned, undated subtasks, orphans and cycles; each id once', () => {
    const rows = scopedOpenTasks(tasks, { scope: null, today, week, compareTitles: byTitle });
    expect(rows.map((r) => [r.task.id, r.parent?.id ?? null])).toEqual([
      ['r1', null],
      ['s1', 'r1'],
      ['r2', null],
      ['r3', null],
      ['hi', null],
    ]);
  });

  it('scope and visibility are tested on the root', () => {
    const rows = scopedOpenTasks(tasks, {
      scope: scopeP,
      isVisible: (root) => root.id !== 'r3',
      today,
      week,
      compareTitles: byTitle,
    });
    expect(rows.map((r) => r.task.id)).toEqual(['r1', 's1']);
  });

  it('groups by bucket in order with rows sorted, and counts', () => {
    const options = { scope: null, today, week, compareTitles: byTitle };
    const groups = groupByDateBucket(tasks, options);
    expect(groups.map((g) => [g.bucket, g.rows.map((r) => r.task.id)])).toEqual([
      ['overdue', ['r2']],
      ['today', ['hi', 'r1']],
      ['tomorrow', ['s1']],
      ['laterThisWeek', []],
      ['nextWeek', []],
      ['later', []],
      ['noDate', ['r3']],
    ]);
    expect(countByDateBucket(tasks, options)).toEqual({
      overdue: 1,
      today: 2,
      tomorrow: 1,
      laterThisWeek: 0,
      nextWeek: 0,
      later: 0,
      noDate: 1,
    });
  });
});
