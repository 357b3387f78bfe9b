import { describe, expect, it } from 'vitest';
import {
  editPlanTask, planCounts, planReviewDraftOf, planTreeRows, quadrantOfLevels, savePlanInputOf, setPlanListMode, setPlanPick,
  type PlanAnswer, type PlanAnswerTask,
} from './plan-draft';

const task = (ref: string, listRef: string, parentRef: string | null = null): PlanAnswerTask => ({
  ref, title: `Task ${ref}`, notes: null, importance: 'none', urgency: 'none', due: null, start: null, estimateMinutes: null, listRef, parentRef,
});

// Project p1 (named like the user's "Home") holds new list l1; l2 stands alone.
const answer: PlanAnswer = {
  projects: [{ ref: 'p1', name: 'Home', isNew: false }],
  lists: [{ ref: 'l1', name: 'Packing', isNew: true, projectRef: 'p1' }, { ref: 'l2', name: 'Errands', isNew: false, projectRef: null }],
  tasks: [task('t1', 'l1'), task('t2', 'l1', 't1'), task('t3', 'l2'), task('t0', 'l1', 't9'), task('t9', 'l1')],
};
const names = { lists: [{ id: 'list_errands', name: 'Errands' }, { id: 'list_packing', name: 'Packing' }], projects: [{ id: 'proj_home', name: 'Home' }] };
const draft = planReviewDraftOf(answer, names);

describe('plan draft', () => {
  it('matches names exactly for answers that say they are not new', () => {
    expect(draft.projects[0]).toMatchObject({ mode: 'existing', existingId: 'proj_home' });
    expect(draft.lists.map((l) => [l.mode, l.existingId])).toEqual([['new', null], ['existing', 'list_errands']]);
  });

  it('shows the tree with project, lists and nested tasks', () => {
    expect(planTreeRows(draft).map((r) => `${r.key}@${r.level}<${r.parentKey ?? '-'}${r.hasChildren ? '+' : ''}`)).toEqual([
      'p:p1@1<-+', 'l:l1@2<p:p1+', 't:t1@3<l:l1+', 't:t2@4<t:t1', 't:t9@3<l:l1+', 't:t0@4<t:t9', 'l:l2@1<-+', 't:t3@2<l:l2',
    ]);
  });

  it.each([
    ['untick project', [['p:p1', false]], { tasks: 1, newLists: 0, existingLists: 1, newProjects: 0 }, ['t3']],
    ['untick list l2', [['l:l2', false]], { tasks: 3, newLists: 1, existingLists: 0, newProjects: 0 }, ['t1', 't2', 't9']],
    ['untick parent t1', [['t:t1', false]], { tasks: 2, newLists: 1, existingLists: 1, newProjects: 0 }, ['t3', 't9']],
    ['untick all then tick subtask', [['p:p1', false], ['l:l2', false], ['t:t2', true]], { tasks: 2, newLists: 1, existingLists: 0, newProjects: 0 }, ['t1', 't2']],
  ] as const)('%s', (_, picks, counts, saved) => {
    const next = picks.reduce((d, [key, on]) => setPlanPick(d, key, on), draft);
    expect(planCounts(next)).toEqual(counts);
    expect(savePlanInputOf(next)?.tasks.map((t) => t.key)).toEqual(saved);
  });

  it('saves a new list under an existing project with that project id, and a subtask before its parent not at all', () => {
    const input = savePlanInputOf(draft);
    expect(input?.projects).toEqual([]);
    expect(input?.lists).toEqual([
      { key: 'l1', name: 'Packing', existingId: null, projectKey: null, projectId: 'proj_home' },
      { key: 'l2', name: 'Errands', existingId: 'list_errands', projectKey: null, projectId: null },
    ]);
    expect(input?.tasks.map((t) => t.key)).not.toContain('t0');
  });

  it('moves a list switched to an existing one to the top and drops its emptied project', () => {
    const next = setPlanListMode(draft, 'l1', 'existing', 'list_packing');
    expect(planTreeRows(next).filter((r) => r.level === 1).map((r) => r.key)).toEqual(['l:l1', 'l:l2']);
    expect(savePlanInputOf(next)?.lists[0]).toEqual({ key: 'l1', name: 'Packing', existingId: 'list_packing', projectKey: null, projectId: null });
  });

  it('gives null to save once nothing is ticked', () => {
    const none = setPlanPick(setPlanPick(draft, 'p:p1', false), 'l:l2', false);
    expect(savePlanInputOf(none)).toBeNull();
  });

  it.each([
    [{ title: '   ' }, { title: 'Task t1', due: null }],
    [{ title: `  ${'x'.repeat(250)} ` }, { title: 'x'.repeat(200), due: null }],
    [{ due: '2026-02-30' }, { title: 'Task t1', due: null }],
    [{ due: '2026-12-01' }, { title: 'Task t1', due: '2026-12-01' }],
  ])('edits a task title and date safely: %o', (edit, expected) => {
    expect(editPlanTask(draft, 't1', edit).tasks[0]).toMatchObject(expected);
  });

  it.each([
    ['none', 'none', 'none'], ['high', 'high', 'do'], ['medium', 'low', 'schedule'], ['low', 'medium', 'delegate'], ['none', 'low', 'drop'],
  ] as const)('quadrant of %s/%s is %s', (imp, urg, q) => expect(quadrantOfLevels(imp, urg)).toBe(q));
});
