// A menu in a bare popover, and two menus side by side for a submenu.
import { useEffect, useRef } from 'react';
import type { DismissReason, OverlayStack } from '../overlay/overlay-stack';
import { isModifiedOrComposing } from '../interaction/nav-keys';
import { protoStyle } from '../style/proto-style';
import { Menu, type MenuDriver } from './Menu';
import { cascadeOffsets, type MenuEntry, type MenuItem } from './menu-model';
import { Popover } from './Popover';

export type MenuPopoverProps = {
  readonly anchor: string;
  readonly items: readonly MenuEntry[];
  readonly label?: string;
  readonly labelText?: string;
  readonly open?: boolean;
  readonly align?: 'start' | 'end';
  readonly id?: string;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly stack?: OverlayStack;
  /** A menu opened from inside another layer stacks above it instead of replacing it. */
  readonly child?: boolean;
  readonly onSelect?: (item: MenuItem, index: number, driver: MenuDriver) => void;
  readonly onSubmenu?: (item: MenuItem, index: number, driver: MenuDriver) => void;
  readonly onClose?: (reason: DismissReason) => void;
};

export function MenuPopover(props: MenuPopoverProps) {
  return (
    <Popover anchor={props.anchor} open={props.open} align={props.align} id={props.id} kind={props.child ? 'child-popover' : 'menu'} variant="bare"
      initialFocus="first-menuitem" anchorPoint={props.anchorPoint} stack={props.stack} onClose={props.onClose}>
      <Menu items={props.items} label={props.label} labelText={props.labelText} onSubmenu={props.onSubmenu} onSelect={(item, index, driver) => {
        props.onSelect?.(item, index, driver);
        props.onClose?.('select');
      }} />
    </Popover>
  );
}

export type CascadeSide = 'parent' | 'sub';

export type MenuCascadeProps = {
  readonly parent: readonly MenuEntry[];
  readonly sub: readonly MenuEntry[];
  readonly parentLabel?: string;
  readonly subLabel?: string;
  /** Names already translated (the user's or another window's text); win over the keys. */
  readonly parentLabelText?: string;
  readonly subLabelText?: string;
  readonly onSelect?: (item: MenuItem, index: number, driver: MenuDriver, side: CascadeSide) => void;
  readonly onBack?: () => void;
};

export function MenuCascade({ parent, sub, parentLabel, subLabel, parentLabelText, subLabelText, onSelect, onBack }: MenuCascadeProps) {
  const subRef = useRef<HTMLDivElement>(null);
  const active = parent.findIndex((e) => typeof e === 'object' && 'label' in e && e.active === true);
  const { rows, seps } = cascadeOffsets(parent, active);
  useEffect(() => {
    subRef.current?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])')?.focus({ preventScroll: true });
  }, []);
  return (
    <div className="menu-cascade" style={protoStyle('views.e0b8704a', [rows, seps])} onKeyDown={(e) => {
      if (e.key !== 'Escape' || e.defaultPrevented || isModifiedOrComposing(e)) return;
      e.stopPropagation();
      e.preventDefault();
      onBack?.();
    }}>
      <Menu items={parent} label={parentLabel} labelText={parentLabelText} onSelect={(item, i, d) => onSelect?.(item, i, d, 'parent')} />
      <Menu ref={subRef} items={sub} label={subLabel} labelText={subLabelText} onBack={onBack} onSelect={(item, i, d) => onSelect?.(item, i, d, 'sub')} />
    </div>
  );
}
