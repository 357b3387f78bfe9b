// Moves focus into a layer when it opens and back to where it came from.
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { findAnchor } from './find-anchor';
import { focusElement, initialFocusOf, type InitialFocusMode } from './focusable';
import type { DismissReason, OverlayKind } from './overlay-stack';

const compositeSelector = '[role="tree"], [role="treegrid"], main#main, [role="menubar"], [role="toolbar"]';

export type LayerFocusOptions = {
  readonly open: boolean;
  readonly container: RefObject<HTMLElement | null>;
  readonly kind: OverlayKind;
  readonly initialFocus?: InitialFocusMode;
  readonly enabled?: boolean;
  readonly anchorId?: string;
  readonly pointer?: boolean;
  readonly trigger?: () => HTMLElement | null;
  readonly focusAfter?: () => string | null | undefined;
  readonly closeReason?: () => DismissReason | null | undefined;
};

type Origin = { readonly element: HTMLElement | null; readonly composite: HTMLElement | null };

const realElement = (el: Element | null, doc: Document): HTMLElement | null =>
  el instanceof HTMLElement && el !== doc.body ? el : null;

export function recordOrigin(doc: Document, o: Pick<LayerFocusOptions, 'anchorId' | 'pointer' | 'trigger'>): Origin {
  const active = realElement(doc.activeElement, doc);
  const anchor = o.anchorId ? findAnchor(doc, o.anchorId) : null;
  let element: HTMLElement | null;
  if (o.pointer && active && anchor && active.contains(anchor)) element = active;
  else element = anchor ?? o.trigger?.() ?? active;
  return { element, composite: element?.closest<HTMLElement>(compositeSelector) ?? null };
}

/** Puts focus back after a layer closed: the first candidate that takes it wins. */
export function returnFocus(doc: Document, origin: Origin, anchorId?: string, focusAfter?: string | null): boolean {
  const back = origin.element?.isConnected ? origin.element : anchorId ? findAnchor(doc, anchorId) : null;
  if (focusElement(back)) return true;
  const after = focusAfter ? doc.querySelector<HTMLElement>(focusAfter) : null;
  if (after) {
    if (!after.hasAttribute('tabindex')) after.setAttribute('tabindex', '0');
    if (focusElement(after)) return true;
  }
  const composite = origin.composite?.isConnected ? origin.composite : null;
  if (composite) {
    const rover = composite.querySelector<HTMLElement>('[tabindex="0"]');
    if (focusElement(rover) || focusElement(composite)) return true;
  }
  return focusElement(doc.querySelector<HTMLElement>('main#main'));
}

export function focusInitial(container: HTMLElement, kind: OverlayKind, mode?: InitialFocusMode): boolean {
  const target = initialFocusOf(container, kind, mode);
  if (target === container && !container.hasAttribute('tabindex')) container.setAttribute('tabindex', '-1');
  return focusElement(target);
}

export function useLayerFocus(options: LayerFocusOptions): void {
  const latest = useRef(options);
  latest.current = options;
  const { open, container, kind } = options;
  const origin = useRef<Origin | null>(null);

  // Recorded before the layer's own focus moves, while the trigger still has it.
  useLayoutEffect(() => {
    if (!open) return;
    const doc = container.current?.ownerDocument ?? document;
    origin.current = recordOrigin(doc, latest.current);
  }, [open, container]);

  useEffect(() => {
    if (!open) return undefined;
    const o = latest.current;
    const el = container.current;
    if (o.enabled !== false && el && !el.contains(el.ownerDocument.activeElement)) focusInitial(el, kind, o.initialFocus);
    return () => {
      const now = latest.current;
      const from = origin.current;
      origin.current = null;
      const reason = now.closeReason?.();
      if (now.enabled === false || !from || reason === 'outside' || reason === 'replaced') return;
      returnFocus(el?.ownerDocument ?? document, from, now.anchorId, now.focusAfter?.());
    };
  }, [open, container, kind]);
}
