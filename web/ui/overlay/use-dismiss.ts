// Keeps an open layer on the overlay stack and decides when it may close.
import { useCallback, useEffect, useId, useMemo, useRef, type RefObject } from 'react';
import { dismissDecision } from './dismiss-decision';
import { isModalKind, overlayStack, type DismissReason, type OverlayKind, type OverlayStack } from './overlay-stack';

export type OverlayLayerOptions = {
  readonly id?: string;
  readonly kind: OverlayKind;
  readonly open: boolean;
  readonly modal?: boolean;
  readonly stack?: OverlayStack;
  readonly onClose?: (reason: DismissReason) => void;
  readonly onOutside?: () => void;
  readonly onEscape?: () => void;
  readonly closeOnOutside?: boolean;
  readonly canClose?: (reason: DismissReason) => boolean;
  readonly returnFocus?: () => HTMLElement | null;
};

export function useOverlayLayer(options: OverlayLayerOptions): void {
  const latest = useRef(options);
  latest.current = options;
  const fallbackId = useId();
  const { open, kind } = options;
  const id = options.id ?? fallbackId;
  const modal = options.modal ?? isModalKind(kind);
  const stack = options.stack ?? overlayStack;
  useEffect(() => {
    if (!open) return undefined;
    return stack.push({
      id,
      kind,
      modal,
      close: (reason) => {
        const o = latest.current;
        if (o.onClose) o.onClose(reason);
        else if (reason === 'outside') o.onOutside?.();
        else o.onEscape?.();
      },
      canClose: (reason) => {
        const o = latest.current;
        if (reason === 'outside' && o.closeOnOutside === false) return false;
        return o.canClose ? o.canClose(reason) : true;
      },
      returnFocus: () => latest.current.returnFocus?.() ?? null,
    });
  }, [open, id, kind, modal, stack]);
}

export type DismissHookOptions = {
  readonly kind: OverlayKind;
  readonly open: boolean;
  readonly ref: RefObject<HTMLElement | null>;
  readonly anchorRef?: RefObject<HTMLElement | null>;
  readonly onDismiss: (reason: DismissReason) => void;
  readonly closeOnOutside?: boolean;
  readonly closeOnSelect?: boolean;
  readonly busy?: boolean;
  readonly form?: boolean;
  readonly isDirty?: () => boolean;
  readonly alert?: boolean;
  readonly id?: string;
  readonly stack?: OverlayStack;
  readonly returnFocus?: () => HTMLElement | null;
};

export type Dismiss = {
  readonly dismiss: (reason: DismissReason) => boolean;
  readonly onScrimClick: () => boolean;
  readonly onCloseButton: () => boolean;
  readonly onSelect: () => boolean;
};

const watchingKinds: readonly OverlayKind[] = ['menu', 'cascade', 'popover', 'child-popover'];

export function useDismiss(options: DismissHookOptions): Dismiss {
  const latest = useRef(options);
  latest.current = options;
  // Set from a dismissal until the next render, so focus moving away from a
  // layer that is already closing cannot report a second reason.
  const dismissed = useRef(false);
  dismissed.current = false;
  const decide = useCallback((reason: DismissReason) => {
    const o = latest.current;
    if (reason === 'outside' && o.closeOnOutside === false) return false;
    return dismissDecision(o.kind, reason, o) === 'close';
  }, []);
  const dismiss = useCallback((reason: DismissReason) => {
    if (!latest.current.open || dismissed.current || !decide(reason)) return false;
    dismissed.current = true;
    latest.current.onDismiss(reason);
    return true;
  }, [decide]);

  useOverlayLayer({
    id: options.id,
    kind: options.kind,
    open: options.open,
    stack: options.stack,
    closeOnOutside: options.closeOnOutside,
    canClose: decide,
    onClose: (reason) => {
      dismissed.current = true;
      latest.current.onDismiss(reason);
    },
    returnFocus: () => latest.current.returnFocus?.() ?? latest.current.anchorRef?.current ?? null,
  });

  const watches = options.open && watchingKinds.includes(options.kind);
  useEffect(() => {
    if (!watches) return undefined;
    const doc = latest.current.ref.current?.ownerDocument ?? document;
    const inside = (node: EventTarget | null) => {
      if (!(node instanceof Node)) return false;
      const { ref, anchorRef } = latest.current;
      return Boolean(ref.current?.contains(node) || anchorRef?.current?.contains(node));
    };
    let pressInside = false;
    const onPointerDown = (e: Event) => {
      if (!inside(e.target)) dismiss('outside');
    };
    const onMouseDown = (e: Event) => {
      pressInside = inside(e.target);
    };
    const onKeyDown = () => {
      pressInside = false;
    };
    const onFocusOut = (e: FocusEvent) => {
      const layer = latest.current.ref.current;
      const to = e.relatedTarget;
      if (!layer || !(e.target instanceof Node) || !layer.contains(e.target)) return;
      // Focus leaving to nothing (a click on blank page, the window losing focus) keeps the layer.
      if (!(to instanceof Node) || inside(to)) return;
      if (pressInside && to.contains(layer)) return;
      dismiss('tab-out');
    };
    doc.addEventListener('pointerdown', onPointerDown, true);
    doc.addEventListener('mousedown', onMouseDown, true);
    doc.addEventListener('keydown', onKeyDown, true);
    doc.addEventListener('focusout', onFocusOut, true);
    return () => {
      doc.removeEventListener('pointerdown', onPointerDown, true);
      doc.removeEventListener('mousedown', onMouseDown, true);
      doc.removeEventListener('keydown', onKeyDown, true);
      doc.removeEventListener('focusout', onFocusOut, true);
    };
  }, [watches, dismiss]);

  return useMemo(() => ({
    dismiss,
    onScrimClick: () => dismiss('scrim'),
    onCloseButton: () => dismiss('close-button'),
    onSelect: () => dismiss('select'),
  }), [dismiss]);
}
