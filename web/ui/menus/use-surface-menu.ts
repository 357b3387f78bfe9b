// Whether a menu is shown in the host's menu window right now, and the
// owner's side of its request. Off (false at once) without the capability.
import { useEffect, useRef, useState, type RefObject } from 'react';
import type { AppContainer } from '../../app/app';
import { useOptionalApp } from '../../app/AppRoot';
import type { PopupSurfaceClient } from '../../app/bridge/popup-surface-client';
import type { DismissReason } from '../overlay/overlay-stack';
import { nextSurfaceRequestId } from './surface-entries';
import { measureSurfaceCandidates, restoreAnchorFocus } from './surface-measure';
import { menuPlacement, selectionValid, type SurfaceMenuPayload } from './surface-records';

export type SurfaceMenuOptions = {
  readonly open: boolean;
  readonly payload: SurfaceMenuPayload | null;
  readonly dir: 'ltr' | 'rtl';
  readonly anchorRef: RefObject<HTMLElement | null>;
  readonly measureRef: RefObject<HTMLElement | null>;
  readonly anchorPoint?: { readonly x: number; readonly y: number } | null;
  readonly onSelect?: (index: number, level: 'parent' | 'sub', submenuId?: string) => void;
  readonly onDismiss?: (reason: DismissReason) => void;
};

/** The owner's client, only where the platform offers the menu window. */
export function surfaceClientOf(app: AppContainer | null): PopupSurfaceClient | null {
  if (!app?.platform.capabilities.popupSurface) return null;
  return (app.platform.windows as { popupSurface?: PopupSurfaceClient }).popupSurface ?? null;
}

/** The part of the window the anchor's page area covers; the window without one. */
function usableArea(anchor: Element | null): { width: number; height: number } {
  const w = globalThis.innerWidth;
  const h = globalThis.innerHeight;
  const area = anchor?.closest('.app-main, .phone-body, .win-body')?.getBoundingClientRect();
  if (!area || area.width === 0 || area.height === 0) return { width: w, height: h };
  return {
    width: Math.max(0, Math.min(w, area.right) - Math.max(0, area.left)),
    height: Math.max(0, Math.min(h, area.bottom) - Math.max(0, area.top)),
  };
}

export function useSurfaceMenu(o: SurfaceMenuOptions): boolean {
  const app = useOptionalApp();
  const client = surfaceClientOf(app);
  const [inSurface, setInSurface] = useState(false);
  const latest = useRef(o);
  latest.current = o;
  const [resizes, setResizes] = useState(0);
  const payloadText = o.payload ? JSON.stringify(o.payload) : '';
  const anchor = o.anchorRef.current;
  const measure = o.measureRef.current;
  const px = o.anchorPoint?.x;
  const py = o.anchorPoint?.y;

  useEffect(() => {
    if (!o.open || !client) return undefined;
    const onResize = () => setResizes((n) => n + 1);
    globalThis.addEventListener('resize', onResize);
    return () => globalThis.removeEventListener('resize', onResize);
  }, [o.open, client]);

  useEffect(() => {
    setInSurface(false);
    if (!o.open || !client || !app || payloadText === '' || !measure) return undefined;
    const size = measureSurfaceCandidates(measure);
    const area = usableArea(anchor);
    if (menuPlacement({ ...size, viewportWidth: area.width, viewportHeight: area.height }) === 'in-window') return undefined;
    const payload = JSON.parse(payloadText) as SurfaceMenuPayload;
    const requestId = nextSurfaceRequestId(app.platform.label, () => app.platform.ids.next('task'));
    const box = px !== undefined && py !== undefined ? { x: px, y: py, width: 0, height: 0 } : anchor?.getBoundingClientRect();
    const rect = box ? { x: box.x, y: box.y, width: box.width, height: box.height } : { x: 0, y: 0, width: 0, height: 0 };
    const sent = { ...payload, requestId };
    let waiting = true;
    let shown = false;
    const stopClosed = client.onClosed(requestId, (reason, selection) => {
      if (!waiting) return;
      if (reason === 'select') {
        if (!selection || !selectionValid(sent, selection)) return;
        waiting = false;
        restoreAnchorFocus(anchor, true);
        latest.current.onSelect?.(selection.index, selection.level, selection.submenuId);
        latest.current.onDismiss?.('select');
        return;
      }
      waiting = false;
      // The menu falls back to the window without a word to the caller.
      if (reason === 'error' || reason === 'dispose') return setInSurface(false);
      restoreAnchorFocus(anchor, false);
      latest.current.onDismiss?.(reason === 'blur' ? 'outside' : reason);
    });
    void client.open({ requestId, owner: app.platform.label, anchor: rect, width: size.width, height: size.height, dir: o.dir, payload: sent })
      .then((ok) => {
        if (!ok) return;
        if (waiting) {
          shown = true;
          setInSurface(true);
        } else {
          void client.close(requestId).catch(() => undefined);
        }
      });
    return () => {
      if (shown && waiting) restoreAnchorFocus(anchor, false);
      waiting = false;
      stopClosed();
      void client.close(requestId).catch(() => undefined);
    };
  }, [o.open, client, app, payloadText, o.dir, anchor, measure, px, py, resizes]);

  return inSurface && o.open && client !== null;
}
