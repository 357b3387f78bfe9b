// The standard menu of a list of items beside an anchor element: the caller
// gives the items and gets back its own item object when one is chosen.
import type { DismissReason } from '../overlay/overlay-stack';
import type { MenuDriver } from '../kit/Menu';
import type { MenuEntry, MenuItem } from '../kit/menu-model';
import { MenuPopover } from '../kit/MenuPopover';
import { ContextMenu } from './ContextMenu';

export type MoreMenuProps<I extends MenuItem = MenuItem> = {
  readonly anchor: string;
  readonly items: readonly (I | Exclude<MenuEntry, MenuItem>)[];
  /** A message key. */
  readonly label?: string;
  /** An accessible name already translated; wins over label. */
  readonly labelText?: string;
  readonly open?: boolean;
  readonly focus?: boolean;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly align?: 'start' | 'end';
  readonly id?: string;
  readonly transparentFallback?: boolean;
  readonly onSelect: (item: I, index: number, how: MenuDriver) => void;
  readonly onClose: (reason: DismissReason) => void;
  readonly onSubmenu?: (item: I, index: number, how: MenuDriver) => void;
};

export function MoreMenu<I extends MenuItem = MenuItem>(p: MoreMenuProps<I>) {
  const open = p.open ?? true;
  return (
    <ContextMenu anchor={p.anchor} anchorPoint={p.anchorPoint} open={open} focus={p.focus} transparentFallback={p.transparentFallback}>
      <MenuPopover
        anchor={p.anchor}
        items={p.items}
        label={p.label}
        labelText={p.labelText}
        open={open}
        align={p.align ?? 'end'}
        id={p.id}
        anchorPoint={p.anchorPoint}
        // The menu hands back the caller's own objects: the items are the caller's.
        onSelect={(item, index, how) => p.onSelect(item as I, index, how)}
        onSubmenu={p.onSubmenu ? (item, index, how) => p.onSubmenu?.(item as I, index, how) : undefined}
        onClose={p.onClose}
      />
    </ContextMenu>
  );
}
