// The file and comment menus as the UI state's overlay names them.
import type { MenuEntry } from '../../ui/kit/menu-model';

export type ItemMenu = { readonly menu: 'file' | 'comment'; readonly anchor: string; readonly index: number };

/** A file or comment menu when the overlay asks for one with a whole index of 0 or more. */
export function parseItemMenu(overlay: unknown): ItemMenu | null {
  const o = overlay as { type?: unknown; menu?: unknown; anchor?: unknown; arg?: unknown } | null;
  if (o?.type !== 'menu' || (o.menu !== 'file' && o.menu !== 'comment')) return null;
  if (typeof o.arg !== 'string' || !/^\d+$/.test(o.arg)) return null;
  const anchor = typeof o.anchor === 'string' && o.anchor !== '' ? o.anchor : `anchor-${o.menu}`;
  return { menu: o.menu, anchor, index: Number(o.arg) };
}

export function fileMenuItems(index: number, canOpen: boolean): MenuEntry[] {
  const arg = String(index);
  return [
    { label: 'common.open', icon: 'act.external', act: 'open', arg, disabled: !canOpen },
    '-',
    { label: 'common.remove', icon: 'act.remove', act: 'remove', arg, danger: true },
  ];
}

export function commentMenuItems(index: number): MenuEntry[] {
  const arg = String(index);
  return [
    { label: 'comment.edit', icon: 'act.edit', act: 'edit', arg },
    '-',
    { label: 'comment.delete', icon: 'act.delete', act: 'delete', arg, danger: true },
  ];
}
