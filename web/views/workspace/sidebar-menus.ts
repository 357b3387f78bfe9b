// The context menus of the sidebar's project, list and smart-list rows: their
// items by role and place, and which actions a viewer may still perform.
import type { ShareRole } from '../../core/access/share-index';
import type { MenuEntry, MenuItem } from '../../ui/kit/menu-model';
import { colourSlots } from '../models/colour-slot';

export type NavPlace = { readonly index: number; readonly total: number };

export type ProjectMenuSubject = NavPlace & { readonly id: string; readonly locked: boolean; readonly hidden: boolean };

export type ListMenuSubject = NavPlace & {
  readonly id: string; readonly locked: boolean; readonly hidden: boolean; readonly shared: ShareRole | null;
};

export type MenuEnv = { readonly desktop: boolean; readonly windows?: boolean };

export type ProjectAction =
  | 'unlockDialog' | 'renameProject' | 'colourPicker' | 'assignDialog' | 'shareDialog' | 'navMoveUp' | 'navMoveDown'
  | 'removeLockDialog' | 'lockList' | 'deleteProjectDialog';

export type ListAction =
  | 'unlockDialog' | 'renameList' | 'colourPicker' | 'assignDialog' | 'shareDialog' | 'openSticky' | 'navMoveUp'
  | 'navMoveDown' | 'shareConfirm' | 'removeLockDialog' | 'lockList' | 'deleteListDialog';

const hint = (env: MenuEnv, combo: string) => (env.desktop ? { hint: combo } : {});

function moveItems(place: NavPlace, env: MenuEnv): MenuItem[] {
  return [
    { label: 'ws.moveUp', act: 'navMoveUp', ...hint(env, 'Alt+ArrowUp'), ...(place.index === 0 ? { disabled: true, reason: 'ws.alreadyFirst' } : {}) },
    {
      label: 'ws.moveDown', act: 'navMoveDown', ...hint(env, 'Alt+ArrowDown'),
      ...(place.index >= place.total - 1 ? { disabled: true, reason: 'ws.alreadyLast' } : {}),
    },
  ];
}

export function projectMenuItems(p: ProjectMenuSubject, env: MenuEnv): MenuEntry[] {
  return [
    ...(p.hidden ? [{ label: 'lock.unlockMore', act: 'unlockDialog' }] : []),
    { label: 'common.rename', act: 'renameProject', ...hint(env, 'F2') },
    { label: 'ws.colour', act: 'colourPicker', sub: true },
    { label: 'ws.manageLists', act: 'assignDialog' },
    '-',
    { label: 'share.share', act: 'shareDialog' },
    ...moveItems(p, env),
    '-',
    p.locked ? { label: 'lock.removeLock', act: 'removeLockDialog' } : { label: 'lock.lockProject', act: 'lockList' },
    '-',
    { label: 'ws.deleteProject', act: 'deleteProjectDialog', danger: true },
  ];
}

export function listMenuItems(l: ListMenuSubject, env: MenuEnv): MenuEntry[] {
  const viewer = l.shared === 'viewer';
  const member = l.shared === 'viewer' || l.shared === 'editor';
  const entries: (MenuEntry | false)[] = [
    l.hidden && { label: 'lock.unlockMore', act: 'unlockDialog' },
    !viewer && { label: 'common.rename', act: 'renameList', ...hint(env, 'F2') },
    !viewer && { label: 'ws.colour', act: 'colourPicker', sub: true },
    !viewer && !l.hidden && { label: 'ws.addToProjects', act: 'assignDialog' },
    !viewer && !l.hidden && '-',
    !viewer && !l.hidden && { label: 'share.share', act: 'shareDialog' },
    env.desktop && !l.hidden && { label: 'ws.openSticky', act: 'openSticky' },
    ...moveItems(l, env),
    member && '-',
    member && { label: 'share.x.leave', act: 'shareConfirm', arg: `leave:${l.id}`, danger: true },
    !viewer && '-',
    !viewer && (l.locked ? { label: 'lock.removeLock', act: 'removeLockDialog' } : { label: 'lock.lockList', act: 'lockList' }),
    !viewer && '-',
    !viewer && { label: 'ws.deleteList', act: 'deleteListDialog', danger: true },
  ];
  return entries.filter((e): e is MenuEntry => e !== false);
}

export type SmartAction = 'editSmart' | 'rename' | 'duplicateSmart' | 'navMoveUp' | 'navMoveDown' | 'deleteSmart' | 'openStickyFamily';

export function smartMenuItems(place: NavPlace, env: MenuEnv): MenuEntry[] {
  return [
    { label: 'ws.editSmart', act: 'editSmart' },
    { label: 'common.rename', act: 'rename', ...hint(env, 'F2') },
    { label: 'common.duplicate', act: 'duplicateSmart' },
    ...(env.windows === true ? [{ label: 'ws.openSticky', icon: 'obj.sticky', act: 'openStickyFamily' }] : []),
    ...moveItems(place, env),
    '-',
    { label: 'ws.deleteSmart', act: 'deleteSmart', danger: true },
  ];
}

const VIEWER_ACTIONS: readonly string[] = ['navMoveUp', 'navMoveDown', 'openSticky', 'shareConfirm'];

/** Whether a list action runs: a list the user only views keeps its moves, the sticky note and leaving. */
export function listActionAllowed(shared: ShareRole | null, action: string): action is ListAction {
  const known: readonly string[] = [
    'unlockDialog', 'renameList', 'colourPicker', 'assignDialog', 'shareDialog', 'openSticky', 'navMoveUp', 'navMoveDown',
    'shareConfirm', 'removeLockDialog', 'lockList', 'deleteListDialog',
  ];
  if (!known.includes(action)) return false;
  return shared !== 'viewer' || VIEWER_ACTIONS.includes(action);
}

/** The colour submenu: each slot with its dot, then "No color"; the current choice is checked. `arg` is the slot, "" for none. */
export function colourMenuItems(current: string | null): MenuEntry[] {
  return [
    ...colourSlots.map((slot): MenuItem => ({ label: `slot.${slot}`, dot: slot, act: 'colour', arg: slot, radio: true, checked: current === slot })),
    { label: 'colour.none', act: 'colour', arg: '', radio: true, checked: current === null },
  ];
}
