// A menu the caller draws itself, shown in this window beside its anchor,
// or in the host's menu window where the platform offers one.
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import type { DismissReason } from '../overlay/overlay-stack';
import { findAnchor } from '../overlay/find-anchor';
import { SurfaceMeasure } from './surface-measure';
import type { SurfaceMenuPayload } from './surface-records';
import { surfaceClientOf, useSurfaceMenu } from './use-surface-menu';
import { useOptionalApp } from '../../app/AppRoot';

export type ContextMenuProps = {
  readonly anchor: string;
  readonly anchorSelector?: string;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly children: ReactNode;
  readonly open?: boolean;
  readonly focus?: boolean;
  /** Draw the children as they are, without the wrapping block. */
  readonly transparentFallback?: boolean;
  /** The menu as the menu window would draw it; null never uses the menu window. */
  readonly payload?: SurfaceMenuPayload | null;
  readonly onSelect?: (index: number, level: 'parent' | 'sub', submenuId?: string) => void;
  readonly onDismiss?: (reason: DismissReason) => void;
};

const FIRST_ROW = '[role^="menuitem"]:not([aria-disabled="true"])';
const PLACEHOLDER: SurfaceMenuPayload = { requestId: 'none', locale: 'en', dir: 'ltr', theme: 'simple', mode: 'light', entries: [] };

/** The first enabled row of the last menu in a block, or null. */
export function firstEnabledRow(block: ParentNode): HTMLElement | null {
  const menus = block.querySelectorAll<HTMLElement>('[role="menu"]');
  const last = menus[menus.length - 1];
  return last?.querySelector<HTMLElement>(FIRST_ROW) ?? null;
}

function anchorElement(id: string, selector: string | undefined): HTMLElement | null {
  const byId = findAnchor(document, id);
  if (byId) return byId as HTMLElement;
  return selector ? document.querySelector<HTMLElement>(selector) : null;
}

export function ContextMenu(p: ContextMenuProps) {
  const block = useRef<HTMLDivElement>(null);
  const open = p.open ?? true;
  const focus = p.focus ?? true;
  const [anchorEl, setAnchorEl] = useState<HTMLElement | null>(null);
  const [measureEl, setMeasureEl] = useState<HTMLDivElement | null>(null);
  const payload = p.payload ?? null;
  const surfaceOn = surfaceClientOf(useOptionalApp()) !== null;
  useLayoutEffect(() => {
    const found = anchorElement(p.anchor, p.anchorSelector);
    if (found !== anchorEl) setAnchorEl(found);
  });
  const inSurface = useSurfaceMenu({
    open: open && payload !== null, payload: payload ?? PLACEHOLDER, dir: payload?.dir ?? 'ltr',
    anchorRef: { current: anchorEl }, measureRef: { current: measureEl }, anchorPoint: p.anchorPoint,
    onSelect: p.onSelect, onDismiss: p.onDismiss,
  });
  useLayoutEffect(() => {
    if (!open || !focus || inSurface || !block.current) return;
    firstEnabledRow(block.current)?.focus({ preventScroll: true });
  }, [open, focus, inSurface]);
  if (!surfaceOn && p.transparentFallback) return <>{p.children}</>;
  return (
    <>
      {surfaceOn && payload && open ? <SurfaceMeasure payload={payload} measureRef={setMeasureEl} /> : null}
      <div ref={block} className="context-menu" style={{ display: inSurface ? 'none' : 'contents' }} inert={inSurface} aria-hidden={inSurface || undefined}>
        {p.children}
      </div>
    </>
  );
}
