// A menu the caller draws itself, shown in this window beside its anchor.
// This host has no separate menu window, so the in-window copy is the menu.
import { useLayoutEffect, useRef, type ReactNode } from 'react';

export type ContextMenuProps = {
  readonly anchor: string;
  readonly anchorSelector?: string;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly children: ReactNode;
  readonly open?: boolean;
  readonly focus?: boolean;
  /** Draw the children as they are, without the wrapping block. */
  readonly transparentFallback?: boolean;
};

const FIRST_ROW = '[role^="menuitem"]:not([aria-disabled="true"])';

/** The first enabled row of the last menu in a block, or null. */
export function firstEnabledRow(block: ParentNode): HTMLElement | null {
  const menus = block.querySelectorAll<HTMLElement>('[role="menu"]');
  const last = menus[menus.length - 1];
  return last?.querySelector<HTMLElement>(FIRST_ROW) ?? null;
}

export function ContextMenu(p: ContextMenuProps) {
  const block = useRef<HTMLDivElement>(null);
  const open = p.open ?? true;
  const focus = p.focus ?? true;
  useLayoutEffect(() => {
    if (!open || !focus || !block.current) return;
    firstEnabledRow(block.current)?.focus({ preventScroll: true });
  }, [open, focus]);
  if (p.transparentFallback) return <>{p.children}</>;
  return <div ref={block} className="context-menu" style={{ display: 'contents' }}>{p.children}</div>;
}
