import { describe, expect, it } from 'vitest';
import { isItem, type MenuEntry, type MenuItem } from '../../ui/kit/menu-model';
import { listActionAllowed, listMenuItems, projectMenuItems, smartMenuItems } from './sidebar-menus';

const acts = (entries: readonly MenuEntry[]) => entries.filter(isItem).map((i) => i.act);
const item = (entries: readonly MenuEntry[], act: string) => entries.filter(isItem).find((i) => i.act === act) as MenuItem;
const desktop = { desktop: true };

describe('sidebar menus by role', () => {
  const list = { id: 'l', locked: false, hidden: false, shared: null, index: 1, total: 3 } as const;

  // Each row is one role or state the list menu must answer differently.
  it.each([
    ['an own list', {}, ['renameList', 'colourPicker', 'assignDialog', 'shareDialog', 'openSticky', 'navMoveUp', 'navMoveDown', 'lockList', 'deleteListDialog']],
    ['a list the user edits for someone', { shared: 'editor' }, ['renameList', 'colourPicker', 'assignDialog', 'shareDialog', 'openSticky', 'navMoveUp', 'navMoveDown', 'shareConfirm', 'lockList', 'deleteListDialog']],
    ['a list the user only views', { shared: 'viewer' }, ['openSticky', 'navMoveUp', 'navMoveDown', 'shareConfirm']],
    ['a hidden list', { hidden: true, locked: true }, ['unlockDialog', 'renameList', 'colourPicker', 'navMoveUp', 'navMoveDown', 'removeLockDialog', 'deleteListDialog']],
    ['a locked open list', { locked: true }, ['renameList', 'colourPicker', 'assignDialog', 'shareDialog', 'openSticky', 'navMoveUp', 'navMoveDown', 'removeLockDialog', 'deleteListDialog']],
  ] as const)('list menu of %s', (_label, over, expected) => {
    expect(acts(listMenuItems({ ...list, ...over }, desktop))).toEqual(expected);
  });

  it('leaves the sticky note and key hints out off the desktop', () => {
    const entries = listMenuItems(list, { desktop: false });
    expect(acts(entries)).not.toContain('openSticky');
    expect(entries.filter(isItem).every((i) => i.hint === undefined)).toBe(true);
    expect(item(listMenuItems({ ...list, shared: 'viewer' }, desktop), 'shareConfirm').arg).toBe('leave:l');
  });

  it.each([
    ['an open project', {}, ['renameProject', 'colourPicker', 'assignDialog', 'shareDialog', 'navMoveUp', 'navMoveDown', 'lockList', 'deleteProjectDialog'], 'lock.lockProject'],
    ['a hidden project', { locked: true, hidden: true }, ['unlockDialog', 'renameProject', 'colourPicker', 'assignDialog', 'shareDialog', 'navMoveUp', 'navMoveDown', 'removeLockDialog', 'deleteProjectDialog'], 'lock.removeLock'],
  ] as const)('project menu of %s', (_label, over, expected, lockLabel) => {
    const entries = projectMenuItems({ id: 'p', locked: false, hidden: false, index: 1, total: 3, ...over }, desktop);
    expect(acts(entries)).toEqual(expected);
    expect(entries.filter(isItem).find((i) => i.act === 'lockList' || i.act === 'removeLockDialog')?.label).toBe(lockLabel);
  });

  // The ends of the order disable one move each, with the reason read out.
  it.each([
    ['the first of three', 0, 3, [true, false]],
    ['the last of three', 2, 3, [false, true]],
    ['the only one', 0, 1, [true, true]],
    ['a middle one', 1, 3, [false, false]],
  ] as const)('move items of %s', (_label, index, total, [upOff, downOff]) => {
    for (const entries of [projectMenuItems({ id: 'p', locked: false, hidden: false, index, total }, desktop), smartMenuItems({ index, total }, desktop)]) {
      expect(Boolean(item(entries, 'navMoveUp').disabled)).toBe(upOff);
      expect(Boolean(item(entries, 'navMoveDown').disabled)).toBe(downOff);
      if (upOff) expect(item(entries, 'navMoveUp').reason).toBe('ws.alreadyFirst');
    }
  });

  it.each([
    [null, 'deleteListDialog', true],
    ['viewer', 'deleteListDialog', false],
    ['viewer', 'renameList', false],
    ['viewer', 'shareConfirm', true],
    ['viewer', 'navMoveDown', true],
    ['owner', 'evalSomething', false],
  ] as const)('a %s may run %s: %s', (shared, action, allowed) => {
    expect(listActionAllowed(shared, action)).toBe(allowed);
  });
});
