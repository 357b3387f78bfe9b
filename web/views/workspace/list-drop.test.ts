import { describe, expect, it } from 'vitest';
import { dropTaskArgs, listDropVerdict } from './list-drop';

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
});
