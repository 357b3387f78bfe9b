import { describe, expect, it } from 'vitest';
import { lock, makeList, makeRaw, makeTask } from '../../commands/read-model/test-records';
import { buildWorkspaceModel } from '../../commands/read-model/workspace-model';
import { taskGoneStateOf } from './task-gone-state';

const gone = '2026-03-01T00:00:00.000Z';
const live = makeTask({ id: 'live', listId: 'open', title: 'Live' });
const deleted = makeTask({ id: 'del', listId: 'open', title: 'Gone', deletedAt: gone });
const hiddenDeleted = makeTask({ id: 'hid', listId: 'pin', title: 'Secret', deletedAt: gone });
const model = buildWorkspaceModel(makeRaw({
  lists: [makeList({ id: 'open', order: 0 }), makeList({ id: 'pin', order: 1 })],
  tasks: [live],
  memberships: [{ taskId: 'live', listId: 'open', order: 0 }],
  locks: [lock('list', 'pin')],
}), { hasPin: true, unlocked: false });
const tasks = [live, deleted, hiddenDeleted];

describe('taskGoneStateOf', () => {
  // The deleted copy decides title and undo; a lock hides both; the panel's own verdict wins.
  it.each([
    ['a visible task', 'live', true, undefined, null],
    ['nothing known before the model loads', 'del', false, undefined, null],
    ['a deleted task, named, with undo', 'del', true, undefined, { kind: 'deleted', title: 'Gone', canUndo: true }],
    ['a deleted task of a locked list: locked, unnamed, no undo', 'hid', true, undefined, { kind: 'locked', title: null, canUndo: false }],
    ['an id never known', 'nope', true, undefined, { kind: 'notfound', title: null, canUndo: false }],
    ['the panel offline before the model loads', 'nope', false, 'offline', { kind: 'offline', title: null, canUndo: false }],
    ['the panel still loading', 'nope', true, 'loading', { kind: 'loading', title: null, canUndo: false }],
  ] as const)('%s', (_label, taskId, loaded, explicit, expected) => {
    const state = taskGoneStateOf({ model, loaded, tasks, taskId, explicit });
    expect(state === null ? null : { kind: state.kind, title: state.title, canUndo: state.canUndo }).toEqual(expected);
  });
});
