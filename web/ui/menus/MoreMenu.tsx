// The standard menu of a list of items beside an anchor element: the caller
// gives the items and gets back its own item object when one is chosen.
import { useMemo, useRef, useState } from 'react';
import { useI18n, useOptionalApp } from '../../app/AppRoot';
import type { DismissReason } from '../overlay/overlay-stack';
import { useDirection } from '../overlay/direction';
import { ConfirmDialog } from '../kit/ConfirmDialog';
import { useKeycapEnv } from '../kit/env';
import type { MenuDriver } from '../kit/Menu';
import { isItem, type MenuEntry, type MenuItem } from '../kit/menu-model';
import { MenuPopover } from '../kit/MenuPopover';
import { ContextMenu } from './ContextMenu';
import { surfaceLook, toSurfaceEntries } from './surface-entries';
import type { SurfaceMenuPayload } from './surface-records';
import { surfaceClientOf } from './use-surface-menu';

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

/** The menu as the menu window would draw it; built only where that window is offered. */
function useSurfacePayload(items: readonly MenuEntry[], label: string | undefined, labelText: string | undefined, on: boolean): SurfaceMenuPayload | null {
  const { tt, lang } = useI18n();
  const dir = useDirection();
  const caps = useKeycapEnv();
  return useMemo(() => {
    if (!on) return null;
    const entries = toSurfaceEntries(items, tt);
    if (!entries) return null;
    const name = labelText ?? (label ? tt(label) : undefined);
    const keycaps = { os: caps.os, singleKeysOff: caps.singleKeysOff, showOnTouch: caps.showOnTouch };
    return { requestId: 'pending', ...(name === undefined ? {} : { label: name }), ...surfaceLook(lang, dir), entries, keycaps };
  }, [on, items, label, labelText, tt, lang, dir, caps]);
}

export function MoreMenu<I extends MenuItem = MenuItem>(p: MoreMenuProps<I>) {
  const open = p.open ?? true;
  const surfaceOn = surfaceClientOf(useOptionalApp()) !== null;
  const payload = useSurfacePayload(p.items, p.label, p.labelText, surfaceOn);
  const [confirming, setConfirming] = useState<{ item: I; index: number } | null>(null);
  // Read by the dismissal that follows the choice in the same turn.
  const confirmBegun = useRef(false);
  if (confirming) {
    return (
      <ConfirmDialog title="task.delete" confirmLabel="task.delete" desc=""
        onCancel={() => p.onClose('escape')}
        onConfirm={() => {
          p.onSelect(confirming.item, confirming.index, 'pointer');
          p.onClose('select');
        }} />
    );
  }
  // A choice made in the menu window, looked up in the caller's items.
  const onSurfaceSelect = (index: number) => {
    const entry = p.items[index];
    if (entry === undefined || !isItem(entry)) return;
    const item = entry as I;
    if (item.act === 'deleteTask') {
      confirmBegun.current = true;
      return setConfirming({ item, index });
    }
    p.onSelect(item, index, 'pointer');
  };
  return (
    <ContextMenu anchor={p.anchor} anchorPoint={p.anchorPoint} open={open} focus={p.focus} transparentFallback={p.transparentFallback}
      payload={payload} onSelect={onSurfaceSelect} onDismiss={(reason) => !confirmBegun.current && p.onClose(reason)}>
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
