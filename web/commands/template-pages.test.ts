import { describe, expect, it } from 'vitest';
import type { Dependency, Template } from '../core/records/records';
import type { RecurrenceRule } from '../core/records/recurrence-rule';
import { emptyTemplateNode, type TemplateNode } from '../core/records/template-payload';
import { lock, makeList, makeProject, makeRaw, makeTask, share } from './read-model/test-records';
import { buildWorkspaceModel } from './read-model/workspace-model';
import { templateSavePreview, templatesPageModel, templateTaskPicker } from './template-pages';
import { makeSnapshot } from './testing/fixtures';

const node = (title: string, children: TemplateNode[] = []): TemplateNode => ({ ...emptyTemplateNode(title), children });
const template = (id: string, sortOrder: number, root: TemplateNode, deletedAt: string | null = null) =>
  ({ id, name: id, sortOrder, payload: { v: 1, root }, isSample: false, deletedAt }) as Template;

const model = buildWorkspaceModel(makeRaw({
  lists: [makeList({ id: 'own', title: 'Own', color: 'red' }), makeList({ id: 'viewed' }), makeList({ id: 'edited' }), makeList({ id: 'locked' })],
  projects: [makeProject({ id: 'P', name: 'Home' })],
  listProjects: [{ listId: 'own', projectId: 'P' }],
  tasks: [
    makeTask({ id: 'r', listId: 'own', title: 'Weekly Review' }),
    makeTask({ id: 's', listId: 'own', parentId: 'r', title: 'Inbox' }),
    makeTask({ id: 'd', listId: 'own', title: 'Review done', status: 'done' }),
    makeTask({ id: 'e', listId: 'edited', title: 'Plan trip', status: 'in_progress' }),
  ],
  shares: [share('list', 'viewed', 'viewer'), share('list', 'edited', 'editor')],
  locks: [lock('list', 'locked')],
}), { hasPin: true, unlocked: true });

describe('templatesPageModel', () => {
  it('lists live templates by sort order then id, and the lists the user may write to', () => {
    const page = templatesPageModel([
      template('tpl_b', 1, node('b')),
      template('tpl_gone', 0, node('gone'), '2026-01-02T00:00:00.000Z'),
      template('tpl_a', 1, node('a')),
      template('tpl_c', 0, node('c', [node('one', [node('deep')]), node('two')])),
    ], model);
    expect(page.templates).toEqual([
      { id: 'tpl_c', name: 'tpl_c', subtasks: 3, children: ['one', 'two'] },
      { id: 'tpl_a', name: 'tpl_a', subtasks: 0, children: [] },
      { id: 'tpl_b', name: 'tpl_b', subtasks: 0, children: [] },
    ]);
    expect(page.lists).toEqual([
      { id: 'own', name: 'Own', slot: 'red', locked: false },
      { id: 'edited', name: 'edited', slot: null, locked: false },
      { id: 'locked', name: 'locked', slot: null, locked: true },
    ]);
  });
});

describe('templateTaskPicker', () => {
  // Open means not done: in progress counts; a blank query keeps every open task.
  it.each([
    ['a blank query', '  ', ['r', 's', 'e']],
    ['a query in another case with spaces around', ' REVIEW ', ['r']],
    ['a query that only a done task holds', 'done', []],
  ])('answers %s', (_label, query, ids) => {
    expect(templateTaskPicker(model, query).map((t) => t.id)).toEqual(ids);
  });

  it('names the first list and its first project', () => {
    expect(templateTaskPicker(model, 'inbox')).toEqual([{ id: 's', title: 'Inbox', listName: 'Own', projectName: 'Home' }]);
    expect(templateTaskPicker(model, 'trip')).toEqual([{ id: 'e', title: 'Plan trip', listName: 'edited', projectName: null }]);
  });
});

describe('templateSavePreview', () => {
  const rule = { freq: 'weekly', interval: 1, anchor: '2026-03-12' } as RecurrenceRule;
  const snapshot = makeSnapshot({
    tasks: [
      makeTask({ id: 'r', title: 'Review', notes: 'Look back', importance: 'high', dueDate: '2026-03-12', recurrence: rule, effort: 0 }),
      makeTask({ id: 's', parentId: 'r', title: 'Inbox', status: 'done' }),
      makeTask({ id: 'other', title: 'Other' }),
    ],
    memberships: [{ taskId: 'r', listId: 'list_a', order: 0 }],
    dependencies: [{ id: 'dep_1', predecessorId: 'other', successorId: 's', deletedAt: null } as Dependency],
  });
  const app = { data: { snapshot: () => snapshot }, platform: { clock: { now: () => new Date('2026-03-10T15:00:00.000Z') } } };

  it('is null for a task that is not there', () => {
    expect(templateSavePreview(app, 'nope')).toBeNull();
  });

  it('lists what the template keeps in display order and what the subtree leaves behind', () => {
    const facts = {
      timeSeconds: new Map([['s', 60]]),
      commentCounts: new Map([['other', 3], ['r', 1]]),
      attachmentCounts: new Map([['r', 0]]),
    };
    expect(templateSavePreview(app, 'r', facts)).toEqual({
      taskId: 'r',
      title: 'Review',
      included: ['title', 'notes', 'subtasks', 'importance', 'urgency', 'repeat', 'dates'],
      repeat: { freq: 'weekly', interval: 1 },
      notIncluded: ['status', 'timeSpent', 'comments', 'lists', 'dependencies'],
    });
  });

  it('weighs only the links it is given when given some', () => {
    expect(templateSavePreview(app, 'r', { dependencies: [] })?.notIncluded).toEqual(['status', 'lists']);
  });
});
