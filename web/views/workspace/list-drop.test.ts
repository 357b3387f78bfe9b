import { describe, expect, it } from 'vitest';
import { dropTaskArgs, listDropVerdict } from './list-drop';

const item = 'application/x-nivora-item';
const task = { taskId: 't1', sourceListId: 'l1' };

describe('dropping a task on a list row', () => {
  // A row refuses what is not the app's task drag before it looks at the list.
  it.each([
    ['another program\'s drag', { types: ['text/plain'], task, ctrl: false }, {}, { take: false, tip: null }],
    ['a drag that is not a task', { types: [item], task: null, ctrl: false }, {}, { take: false, tip: null }],
    ['a hidden list', { types: [item], task, ctrl: false }, { hidden: true }, { take: false, tip: 'lock.lockedHint' }],
    ['a view-only list', { types: [item], task, ctrl: true }, { shared: 'viewer' }, { take: false, tip: 'dnd.invalidViewOnly' }],
    ['an editable list', { types: [item], task, ctrl: false }, { shared: 'editor' }, { take: true, effect: 'move' }],
    ['an own list with Ctrl', { types: [item], task, ctrl: true }, {}, { take: true, effect: 'copy' }],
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
});
