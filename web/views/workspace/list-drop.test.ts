import { describe, expect, it } from 'vitest';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { makeList, makeProject, makeRaw, makeTask, share } from '../../commands/read-model/test-records';
import { dropTaskArgs, listDropTarget, listDropVerdict } from './list-drop';

const item = 'application/x-nivora-item';
const task = { taskId: 't1', sourceListId: 'l1' };

describe('dropping a task on a list row', () => {
  // A row refuses what is not the app's task drag before it looks at the list.
  const plain = { ctrlKey: false, dropEffect: 'none', effectAllowed: 'copyMove' };
  it.each([
    ['another program\'s drag', { types: ['text/plain'], task, effect: plain }, {}, { take: false, tip: null }],
    ['a drag that is not a task', { types: [item], task: null, effect: plain }, {}, { take: false, tip: null }],
    ['a hidden list', { types: [item], task, effect: plain }, { hidden: true }, { take: false, tip: 'lock.lockedHint' }],
    ['a view-only list', { types: [item], task, effect: { ...plain, ctrlKey: true } }, { shared: 'viewer' }, { take: false, tip: 'dnd.invalidViewOnly' }],
    ['an editable list', { types: [item], task, effect: plain }, { shared: 'editor' }, { take: true, effect: 'move' }],
    ['an own list with Ctrl where the drag names no action', { types: [item], task, effect: { ...plain, ctrlKey: true, effectAllowed: 'uninitialized' } }, {}, { take: true, effect: 'copy' }],
    // GTK: Ctrl held leaves the source offering copy only; WebKitGTK's ctrlKey may read either way.
    ['an own list, the toolkit offering copy only', { types: [item], task, effect: { ...plain, effectAllowed: 'copy' } }, {}, { take: true, effect: 'copy' }],
    ['an own list, the toolkit choosing copy', { types: [item], task, effect: { ...plain, dropEffect: 'copy' } }, {}, { take: true, effect: 'copy' }],
    ['an own list, a stale Ctrl with both actions open', { types: [item], task, effect: { ...plain, ctrlKey: true } }, {}, { take: true, effect: 'move' }],
    ['an own list, a stale Ctrl with move only', { types: [item], task, effect: { ...plain, ctrlKey: true, effectAllowed: 'move' } }, {}, { take: true, effect: 'move' }],
  ] as const)('%s', (_label, drag, list, verdict) => {
    expect(listDropVerdict({ hidden: false, shared: null, ...list }, drag)).toEqual(verdict);
  });

  const known = { taskExists: (id: string) => id === 't1', homeListOf: () => 'home' };
  it.each([
    ['from the remembered list', task, 'l2', true, { taskId: 't1', fromListId: 'l1', toListId: 'l2', keep: true }],
    ['from the home list when none is remembered', { taskId: 't1', sourceListId: null }, 'l2', false, { taskId: 't1', fromListId: 'home', toListId: 'l2', keep: false }],
    ['an unknown task', { taskId: 'gone', sourceListId: 'l1' }, 'l2', false, null],
    ['onto its own list', task, 'l1', false, null],
  ] as const)('runs the drop %s', (_label, drag, to, keep, args) => {
    expect(dropTaskArgs(drag, to, keep, known)).toEqual(args);
  });

  // The sidebar's rows and the results page's group heads read one target: a
  // list inside a project shared for viewing only is view only, as its row says.
  const model = buildWorkspaceModel(makeRaw({
    lists: [makeList({ id: 'l1', isDefault: true }), makeList({ id: 'l2' }), makeList({ id: 'seen' })],
    projects: [makeProject({ id: 'team' })],
    listProjects: [{ listId: 'seen', projectId: 'team' }],
    shares: [share('project', 'team', 'viewer')],
    tasks: [makeTask({ id: 't1', listId: 'l1' })],
  }), { hasPin: false, unlocked: false });
  const over = { types: [item], task, effect: plain };
  it.each([
    ['an editable list', 'l2', { verdict: { take: true, effect: 'move' }, args: { taskId: 't1', fromListId: 'l1', toListId: 'l2', keep: false } }],
    ['its own list', 'l1', { verdict: { take: true, effect: 'move' }, args: null }],
    ['a list of a project shared for viewing', 'seen', { verdict: { take: false, tip: 'dnd.invalidViewOnly' }, args: null }],
    ['a list the window does not know', 'gone', null],
  ] as const)('targets %s', (_label, listId, target) => {
    expect(listDropTarget(model, listId, over)).toEqual(target);
  });
});
