import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { lock, makeList, makeProject, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { pinCheck } from './pin-check';
import { workspaceDialogOf } from './dialog-overlay';
import { workspaceDialogModel, type DialogModelInput } from './workspace-dialog-model';

const model = buildWorkspaceModel(makeRaw({
  projects: [makeProject({ id: 'p1', name: 'Work', color: 'red', order: 0 }), makeProject({ id: 'p2', name: 'Home', color: 'bogus', order: 1 })],
  lists: [
    makeList({ id: 'l1', title: 'Inbox', color: 'orange', order: 0 }),
    makeList({ id: 'l2', title: 'Errands', color: 'yellow', order: 1 }),
    makeList({ id: 'l3', title: 'Secret', order: 2 }),
  ],
  listProjects: [{ listId: 'l1', projectId: 'p1' }, { listId: 'l2', projectId: 'p1' }, { listId: 'l2', projectId: 'p2' }],
  tasks: [makeTask({ id: 't1', listId: 'l1', title: 'Pay rent' }), makeTask({ id: 't2', listId: 'l1' }), makeTask({ id: 't3', listId: 'l2' })],
  locks: [lock('list', 'l3')],
}), { hasPin: true, unlocked: false });

const run = (overlay: Record<string, unknown>, over: Partial<DialogModelInput> = {}) => {
  const parsed = workspaceDialogOf(overlay);
  if (!parsed) throw new Error('not a workspace overlay');
  return workspaceDialogModel({ model, overlay: parsed, scope: null, ...over });
};

describe('workspaceDialogModel', () => {
  it('gives a list its projects, checked where it belongs, gray for a bad colour', () => {
    expect(run({ type: 'assign', arg: 'l2' })).toMatchObject({
      kind: 'assign', subjectName: 'Errands', search: false, none: false,
      rows: [{ id: 'p1', slot: 'red', checked: true }, { id: 'p2', slot: 'gray', checked: true }],
    });
    expect(run({ type: 'assign', arg: 'l1', noProjects: true })).toMatchObject({ none: true });
  });

  it('turns "assign" on a project into its lists, leaving the locked one out', () => {
    const m = run({ type: 'assign', arg: 'p2' });
    expect(m).toMatchObject({ kind: 'chooseLists', subjectName: 'Home' });
    expect(m?.kind === 'chooseLists' && m.rows.map((r) => [r.id, r.checked])).toEqual([['l1', false], ['l2', true]]);
  });

  // Several selected tasks take the plural title; the list holding them is current and not preselected.
  it.each([
    ['one task', {}, ['t1'], 'l2'],
    ['two selected tasks', { selected: ['t1', 't2', 'gone'] }, ['t1', 't2'], 'l2'],
    ['a preferred target', { target: 'l1' }, ['t1'], 'l1'],
    ['an unusable target', { target: 'l3' }, ['t1'], 'l2'],
  ] as const)('move for %s', (_label, extra, taskIds, targetId) => {
    const { selected, ...overlay } = extra as { selected?: string[]; target?: string };
    const m = run({ type: 'move', arg: 't1', ...overlay }, selected ? { selected } : {});
    expect(m).toMatchObject({ kind: 'move', taskIds, targetId, taskTitle: 'Pay rent' });
    expect(m?.kind === 'move' && m.options.map((o) => [o.id, o.current, o.projectNames.join(', ')])).toEqual([
      ['l1', true, 'Work'], ['l2', false, 'Work, Home'],
    ]);
  });

  it.each([
    ['a PIN on a list', { type: 'setPinFirst', arg: 'l1', error: 'mismatch' }, { kind: 'setPinFirst', subjectName: 'Inbox', error: 'mismatch' }],
    ['a PIN on a project, unknown error dropped', { type: 'setPinFirst', arg: 'p1', error: 'boom' }, { subjectName: 'Work', error: null }],
    ['a stale subject', { type: 'setPinFirst', arg: 'gone' }, null],
    ['an unknown task to move', { type: 'move', arg: 'gone' }, null],
    ['a delete without its facts', { type: 'deleteList', arg: 'l1' }, null],
  ] as const)('%s', (_label, overlay, expected) => {
    const m = run(overlay);
    if (expected === null) expect(m).toBeNull();
    else expect(m).toMatchObject(expected);
  });

  it('starts a new list in the scope with the first unused colour', () => {
    expect(run({ type: 'newList', name: 'Groceries' }, { scope: 'p1' })).toEqual({
      kind: 'newList', slot: 'lime', scopeProjectId: 'p1', scopeProjectName: 'Work', name: 'Groceries', error: null,
    });
  });

  it('keeps the delete facts and reads the project choice from the overlay', () => {
    const facts = { projectId: 'p1', name: 'Work', offerChoice: true, exclusiveCount: 1, exclusiveTaskCount: 2, sharedListNames: [], exclusiveListIds: ['l1'] };
    const project = { confirmation: {}, unavailable: false, busy: false, error: null, choice: 'keep' as const, facts };
    expect(run({ type: 'deleteProject', arg: 'p1', error: 'all' }, { deletion: { list: null, project } })).toMatchObject({ kind: 'deleteProject', choice: 'all', facts });
    expect(run({ type: 'deleteProject', arg: 'p1' }, { deletion: { list: null, project } })).toMatchObject({ choice: 'keep' });
  });

  it.each([null, 'x', { type: 'menu', arg: 'l1' }, { type: 'move' }])('ignores the overlay %j', (overlay) => {
    expect(workspaceDialogOf(overlay)).toBeNull();
  });
});

describe('pinCheck', () => {
  // The lengths 4 and 8 are the allowed ends; a letter or a space breaks the digits-only rule.
  it.each([
    ['three digits', '123', '123', 'rule'],
    ['four digits', '1234', '1234', null],
    ['eight digits', '12345678', '12345678', null],
    ['nine digits', '123456789', '123456789', 'rule'],
    ['a letter', '12a4', '12a4', 'rule'],
    ['a space', '1234 ', '1234 ', 'rule'],
    ['empty', '', '', 'rule'],
    ['two different PINs', '1234', '1235', 'mismatch'],
  ] as const)('%s', (_label, pin, confirm, problem) => {
    expect(pinCheck(pin, confirm)).toBe(problem);
  });
});
