// A menu in a bare popover, two menus side by side for a submenu, and a
// popover menu whose submenu items open that cascade in place.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { DismissReason, OverlayStack } from '../overlay/overlay-stack';
import { isModifiedOrComposing } from '../interaction/nav-keys';
import { protoStyle } from '../style/proto-style';
import { Menu, type MenuDriver } from './Menu';
import { cascadeOffsets, isItem, type MenuEntry, type MenuItem } from './menu-model';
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

/** The submenu's box, lined up with the opener row; its first item takes focus and Escape goes back. */
function useCascadeBox(parent: readonly MenuEntry[], opener: number, onBack: () => void) {
  const subRef = useRef<HTMLDivElement>(null);
  const { rows, seps } = cascadeOffsets(parent, opener);
  useEffect(() => {
    subRef.current?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])')?.focus({ preventScroll: true });
  }, []);
  const box = {
    className: 'menu-cascade',
    style: protoStyle('views.e0b8704a', [rows, seps]),
    onKeyDown: (e: KeyboardEvent<HTMLDivElement>) => {
      if (e.key !== 'Escape' || e.defaultPrevented || isModifiedOrComposing(e)) return;
      e.stopPropagation();
      e.preventDefault();
      onBack();
    },
  };
  return { subRef, box };
}

export function MenuCascade({ parent, sub, parentLabel, subLabel, parentLabelText, subLabelText, onSelect, onBack }: MenuCascadeProps) {
  const active = parent.findIndex((e) => typeof e === 'object' && 'label' in e && e.active === true);
  const { subRef, box } = useCascadeBox(parent, active, () => onBack?.());
  return (
    <div {...box}>
      <Menu items={parent} label={parentLabel} labelText={parentLabelText} onSelect={(item, i, d) => onSelect?.(item, i, d, 'parent')} />
      <Menu ref={subRef} items={sub} label={subLabel} labelText={subLabelText} onBack={onBack} onSelect={(item, i, d) => onSelect?.(item, i, d, 'sub')} />
    </div>
  );
}

export type Submenu = { readonly items: readonly MenuEntry[]; readonly label?: string; readonly labelText?: string };

export type CascadeMenuPopoverProps = Omit<MenuPopoverProps, 'onSubmenu'> & {
  /** What an item marked `sub` opens beside the menu. */
  readonly submenuOf: (item: MenuItem) => Submenu | null;
  /** A submenu item was chosen; `opener` is the item that opened the submenu. */
  readonly onSubSelect: (item: MenuItem, opener: MenuItem) => void;
};

const BACK_ACT = 'menu.back';

/** The submenu beside its opener, headed by Back; Escape goes back too. */
function SubmenuBeside({ parent, openAt, sub, onBack, onSelect }: {
  readonly parent: readonly MenuEntry[];
  readonly openAt: number;
  readonly sub: Submenu;
  readonly onBack: () => void;
  readonly onSelect: (item: MenuItem) => void;
}) {
  const { subRef, box } = useCascadeBox(parent, openAt, onBack);
  return (
    <div {...box}>
      <Menu ref={subRef} items={[{ label: 'common.back', icon: 'nav.back', act: BACK_ACT }, '-', ...sub.items]} label={sub.label} labelText={sub.labelText}
        onBack={onBack} onSelect={onSelect} />
    </div>
  );
}

/**
 * A popover menu whose submenu items open the submenu beside the opener,
 * headed by "Back"; Back, Escape or the previous arrow return to the plain
 * menu with focus on the opener.
 */
export function CascadeMenuPopover(props: CascadeMenuPopoverProps) {
  const [openAt, setOpenAt] = useState<number | null>(null);
  // The opener the pointer just came back from: hovering it again does not reopen until the pointer leaves the menu.
  const backFrom = useRef<number | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const entry = openAt === null ? undefined : props.items[openAt];
  const opener = entry !== undefined && isItem(entry) ? entry : null;
  const sub = opener === null ? null : props.submenuOf(opener);
  useEffect(() => {
    if (openAt !== null || backFrom.current === null) return;
    const item = props.items[backFrom.current];
    if (item === undefined || !isItem(item)) return;
    [...(box.current?.querySelectorAll<HTMLElement>('[data-act]') ?? [])].find((el) => el.dataset.act === item.act)?.focus({ preventScroll: true });
  }, [openAt, props.items]);
  const back = () => {
    backFrom.current = openAt;
    setOpenAt(null);
  };
  const chosen = (run: () => void) => {
    run();
    props.onClose?.('select');
  };
  const body = opener !== null && sub !== null && openAt !== null ? (
    <>
      <Menu items={props.items.map((e, i) => (i === openAt && isItem(e) ? { ...e, active: true } : e))} label={props.label} labelText={props.labelText}
        onSelect={(item, index, driver) => chosen(() => props.onSelect?.(item, index, driver))} />
      <SubmenuBeside parent={props.items} openAt={openAt} sub={sub} onBack={back}
        onSelect={(item) => (item.act === BACK_ACT ? back() : chosen(() => props.onSubSelect(item, opener)))} />
    </>
  ) : (
    <Menu items={props.items} label={props.label} labelText={props.labelText}
      onSelect={(item, index, driver) => chosen(() => props.onSelect?.(item, index, driver))}
      onSubmenu={(item, index, driver) => {
        if (driver === 'pointer' && backFrom.current === index) return;
        backFrom.current = null;
        if (props.submenuOf(item) !== null) setOpenAt(index);
      }} />
  );
  return (
    <Popover anchor={props.anchor} open={props.open} align={props.align} id={props.id} kind="menu" variant="bare"
      initialFocus="first-menuitem" anchorPoint={props.anchorPoint} stack={props.stack} onClose={props.onClose}>
      {/* A press is a choice, not a hover: it may reopen the submenu the pointer came back from. */}
      <div ref={box} onPointerDown={() => { backFrom.current = null; }} onPointerLeave={() => { if (openAt === null) backFrom.current = null; }}>{body}</div>
    </Popover>
  );
}
